#pragma once
// The one view: a tab control hosting the four editing pages, one shown at a time.
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <utility>

namespace varo {

class CVaroDoc;
class PageBase;
class CChannelPage;
class CFunctionPage;
class CVfoPage;
class CFmPage;

// Tab control 1016: one tab per page, the page shown by the selected tab.
class CPageTabCtrl : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    // Adds a tab at the end showing page; the first page added is the one shown.
    void AddPage(QWidget* page, const QString& label)
    {
        addTab(page, label);
        ++m_pageCount;
    }
    int PageCount() const { return m_pageCount; }

private:
    int m_pageCount = 0;
};

class CVaroView : public QWidget {
    Q_OBJECT
public:
    CVaroView(CVaroDoc& doc, QWidget* parent = nullptr);

    // First update (start-up, New, Open): the title and, once, the four tabs with
    // the channel page. The other pages are built when their tab is first shown or
    // when they are asked for (printing, tests), each from the document as it is
    // then; a page not built yet has nothing to update.
    void OnInitialUpdate();
    // Update of the whole document: title, every page built reloaded in order, tab
    // texts.
    void OnUpdate();

    CVaroDoc& Document() const { return m_doc; }
    // Hands an Edit command (other than undo and redo) to the page shown.
    bool OnEditCommand(int id);
    QTabWidget* Tabs() const { return m_tabs; }
    // The pages, built if they were not yet; nullptr before the first update.
    CChannelPage* ChannelPage();
    CFunctionPage* FunctionPage();
    CVfoPage* VfoPage();
    CFmPage* FmPage();
    // The page of the tab shown; nullptr before the first update.
    PageBase* ShownPage();
    // Whether the page of tab has been built (for the start-up figures and tests).
    bool PageBuilt(int tab) const;

    // "     " + text of the tab's key + "     ".
    static QString TabText(int tab);

    // Where the report of a paste is saved (its Save…); without one it offers none.
    void SetReportNameChooser(std::function<QString(QWidget* dialog)> choose)
    {
        m_chooseReportName = std::move(choose);
    }

private:
    void SetTitle();
    // The page of tab (0-3), built into its slot when there is none yet.
    PageBase* Page(int tab);
    // The names a screen reader gives the tabs, the tab control and the pages.
    void NameTabs();

    CVaroDoc& m_doc;
    CPageTabCtrl* m_tabs = nullptr;
    // What each tab shows: an empty widget until its page is built inside it.
    QWidget* m_slots[4] = {};
    CChannelPage* m_channelPage = nullptr;
    CFunctionPage* m_functionPage = nullptr;
    CVfoPage* m_vfoPage = nullptr;
    CFmPage* m_fmPage = nullptr;
    std::function<QString(QWidget*)> m_chooseReportName;
};

}  // namespace varo
