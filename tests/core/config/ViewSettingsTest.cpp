// How the user arranges the channel table, kept in view.ini: what is read back,
// and what a damaged or hand-edited value reads as.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/Profile.h"
#include "config/ViewSettings.h"

using namespace varo;

namespace {

class ViewSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so two tests of this fixture never share a folder
        // under one seed.
        m_folder = std::filesystem::temp_directory_path() /
                   ("varo-view-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown may have left a view.ini under the same name.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    void Write(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before NoticeFileChanges runs.
        std::ofstream(m_folder / "view.ini") << text;
        NoticeFileChanges();
    }
    std::filesystem::path m_folder;
};

const std::vector<int> InOrder = {0, 1, 2, 3};

}  // namespace

TEST_F(ViewSettingsTest, KeptValuesReadBack)
{
    const ViewSettings view(m_folder.string());
    EXPECT_FALSE(view.HideEmptyChannels());
    EXPECT_EQ(view.ColumnOrder(4), InOrder);
    EXPECT_TRUE(view.HiddenColumns(4).empty());
    ASSERT_TRUE(view.SetHideEmptyChannels(true));
    ASSERT_TRUE(view.SetColumnOrder({3, 0, 2, 1}));
    ASSERT_TRUE(view.SetHiddenColumns({2, 0}));
    // A second object on the same folder has to get its values from what the first one stored.
    const ViewSettings again(m_folder.string());
    EXPECT_TRUE(again.HideEmptyChannels());
    EXPECT_EQ(again.ColumnOrder(4), (std::vector<int>{3, 0, 2, 1}));
    // Hidden columns are a set: stored as 2, 0 they read back ascending, while the column order
    // above keeps its sequence.
    EXPECT_EQ(again.HiddenColumns(4), (std::vector<int>{0, 2}));
}

TEST_F(ViewSettingsTest, AnOrderThatIsNoArrangementReadsAsTheColumnsOwn)
{
    // In turn: one column short, 3 twice, 9 past the last column, a letter, an empty item, a
    // negative number.
    for (const char* value : {"3,0,2", "0,1,2,3,3", "0,1,2,9", "0,1,x,3", "0,,1,2", "-1,0,1,2"}) {
        Write(std::string("[channel table]\ncolumns=") + value + "\nhidden=1,7\n");
        const ViewSettings view(m_folder.string());
        EXPECT_EQ(view.ColumnOrder(4), InOrder) << value;
        // One bad number drops the whole list, so column 1 is not hidden either.
        EXPECT_TRUE(view.HiddenColumns(4).empty()) << "7 is no column";
    }
    Write("[channel table]\nhidden=3,1,3\nhideEmpty=yes\n");
    const ViewSettings view(m_folder.string());
    // A repeated column counts once: 3,1,3 gives 1 and 3.
    EXPECT_EQ(view.HiddenColumns(4), (std::vector<int>{1, 3}));
    EXPECT_FALSE(view.HideEmptyChannels());
}

TEST_F(ViewSettingsTest, AStoreThatFailsSaysWhy)
{
    // SetUp creates only m_folder, so view.ini has no folder to go into and the store must fail.
    const ViewSettings view((m_folder / "missing" / "folder").string());
    const SettingStored r = view.SetHideEmptyChannels(true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("view.ini"), std::string::npos) << r.error;
}
