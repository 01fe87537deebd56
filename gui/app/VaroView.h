#pragma once
// The one view: a tab control hosting the four editing pages, one shown at a time.
#include <QTabWidget>
#include <QWidget>

namespace varo {

class CVaroDoc;
class CChannelPage;
class CFunctionPage;
class CVfoPage;
class CFmPage;

// Tab control 1016: one tab per page, the page shown by the selected tab.
class CPageTabCtrl : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    // Adds a tab at the end showing page; the first page added is the one shown.
    void AddPage(QWidget* page, const QString& label) {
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

    // First update (start-up, New, Open): the title and, once, the four pages.
    void OnInitialUpdate();
    // Update of the whole document: title, every page reloaded in order, tab texts.
    void OnUpdate();

    CVaroDoc& Document() const { return m_doc; }
    // Hands an Edit command (other than undo and redo) to the page shown.
    bool OnEditCommand(int id);
    QTabWidget* Tabs() const { return m_tabs; }
    CChannelPage* ChannelPage() const { return m_channelPage; }
    CFunctionPage* FunctionPage() const { return m_functionPage; }
    CVfoPage* VfoPage() const { return m_vfoPage; }
    CFmPage* FmPage() const { return m_fmPage; }

    // "     " + text of the tab's key + "     ".
    static QString TabText(int tab);

private:
    void SetTitle();

    CVaroDoc& m_doc;
    CPageTabCtrl* m_tabs = nullptr;
    CChannelPage* m_channelPage = nullptr;
    CFunctionPage* m_functionPage = nullptr;
    CVfoPage* m_vfoPage = nullptr;
    CFmPage* m_fmPage = nullptr;
};

}  // namespace varo
