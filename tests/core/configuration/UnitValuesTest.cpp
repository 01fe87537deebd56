// The table of values per radio: which cells name a port, which columns and cells
// are values, and what the result line says a radio got.
#include "configuration/UnitValues.h"
#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "document/VaroDoc.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varo;

namespace {

bool Has(const UnitTable& t, ConfigReason reason, int line, int column)
{
    for (const ConfigNote& n : t.problems)
        if (n.reason == reason && n.line == line && n.column == column) return true;
    return false;
}

}  // namespace

// A port cell is a number 1-255, bare or after COM in any case; anything else is no
// port, and a number out of range is not a smaller or larger port.
TEST(UnitTable, PortCells)
{
    const struct {
        const char* cell;
        int port;  // 0: refused as no port number
    } cases[] = {
        {"COM1", 1},   {"1", 1},  {"com255", 255}, {" Com7 ", 7}, {"255", 255},
        {"COM256", 0}, {"0", 0},  {"COMx", 0},     {"COM", 0},    {"COM0", 0},
        {"256", 0},    {"3a", 0}, {"-3", 0},       {"COM 3", 0},  {"1000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        std::vector<int> ports = {c.port ? c.port : 1};
        const UnitTable t = ReadUnitTable(std::string("Port,power_on_name\n") + c.cell + ",X\n", ports);
        if (c.port) {
            EXPECT_TRUE(t.Ok()) << (t.problems.empty() ? "" : ConfigNoteText("t", t.problems[0]));
            ASSERT_EQ(t.rows.size(), 1u);
            EXPECT_EQ(t.rows[0].port, c.port);
        } else {
            EXPECT_TRUE(Has(t, ConfigReason::NoPort, 2, 1));
            EXPECT_TRUE(t.rows.empty());
        }
    }
}

// Fault fixed: a qx741_configuration column passed as a value, and a cell past the
// header's columns was dropped. Both are refused where they stand; a blank cell
// there sets nothing, as a blank cell anywhere.
TEST(UnitTable, OnlyValueColumnsAndCellsUnderTheHeader)
{
    const UnitTable version = ReadUnitTable("Port,qx741_configuration,power_on_name\n3,1,A\n", {3});
    EXPECT_TRUE(Has(version, ConfigReason::NotAValue, 1, 2));
    ASSERT_EQ(version.rows.size(), 1u);
    EXPECT_EQ(version.rows[0].cells.size(), 1u) << "the version is no value of the row";

    const UnitTable longer = ReadUnitTable("Port,power_on_name\n3,A\n4,B,C,D\n5,E,,\n", {3, 4, 5});
    ASSERT_EQ(longer.problems.size(), 1u);
    EXPECT_TRUE(Has(longer, ConfigReason::CellBeyondHeader, 3, 3));
    EXPECT_EQ(longer.problems[0].detail, "C");
    EXPECT_EQ(ConfigNoteText("u.csv", longer.problems[0]),
              "u.csv:3:3: a cell beyond the columns of the header row: \"C\"");
}

// The line of a radio names what its image holds, not the cell as it was written.
TEST(UnitTable, ValuesTextNamesWhatWasStored)
{
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    CVaroDoc base;
    ScriptedPrompts prompts;
    NewDocument(base);
    const UnitTable t = ReadUnitTable("Port,power_on_name,channels.1.rx,settings.squelch_level\n"
                                      "3,\"A,B\",145.5031,4\n4,,146.0,\n",
                                      {3, 4});
    ASSERT_TRUE(t.Ok());
    std::vector<std::vector<uint8_t>> images;
    std::vector<ConfigNote> notes;
    const ConfigVocabulary words = LoadConfigVocabulary();
    ASSERT_TRUE(UnitImages(base, t, ChannelLocks{}, words, images, notes));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(UnitValuesText(t.rows[0], images[0].data(), base.Limits(), words),
              "power_on_name=AB, channels.1.rx=145.50500, settings.squelch_level=4");
    EXPECT_EQ(UnitValuesText(t.rows[1], images[1].data(), base.Limits(), words), "channels.1.rx=146.00000");
    g_languagePath.clear();
}
