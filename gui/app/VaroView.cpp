#include "app/VaroView.h"

#include "app/MainFrame.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "common/Relabel.h"
#include "document/VaroDoc.h"
#include "pages/ChannelPage.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/PageBase.h"
#include "pages/VfoPage.h"

#include "dialogs/BulkEditDlg.h"
#include "dialogs/ChannelListReportDlg.h"
#include "lists/ChannelList.h"
#include "pages/ChannelTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace varo {

namespace {
const char* const TabKeys[4] = {"IDS_CHANNEL", "IDS_FUNCTION", "IDS_VFOFREQ", "IDS_RADIOFM"};
}

CVaroView::CVaroView(CVaroDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    SetCtrlId(this, IDD_VARO_FORM);
    m_tabs = new CPageTabCtrl(this);
    m_tabs->setObjectName(QStringLiteral("PageTabs"));
    SetCtrlId(m_tabs, IDC_TAB_PAGES);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 9, 8, 8);
    layout->addWidget(m_tabs);
    // One rule for the keys of all four pages: the menu shortcuts work on each.
    RouteKeysToAccelerators(this);
}

namespace {
// A page's scroll area takes the focus: a screen reader names it by its page.
void NamePageScroll(PageBase* page, int tab)
{
    if (auto* area = page->findChild<QScrollArea*>(QStringLiteral("PageScroll")))
        SetSpokenName(area, LangText("IDS_A11Y_PAGE_AREA").arg(LangText(TabKeys[tab])));
}
}  // namespace

void CVaroView::NameTabs()
{
    // A screen reader says a page's name without the padding.
    for (int i = 0; i < m_tabs->count() && i < 4; ++i) {
        m_tabs->tabBar()->setAccessibleTabName(i, LangText(TabKeys[i]));
        if (PageBuilt(i)) NamePageScroll(Page(i), i);
    }
    SetSpokenName(m_tabs, LangText("IDS_A11Y_PAGES"));
}

QString CVaroView::TabText(int tab)
{
    const QString pad(5, QLatin1Char(' '));
    return pad + LangText(TabKeys[tab]) + pad;
}

void CVaroView::SetTitle()
{
    if (auto* frame = qobject_cast<CMainFrame*>(window())) frame->UpdateTitle();
}

void CVaroView::OnInitialUpdate()
{
    OnUpdate();
    auto* frame = qobject_cast<CMainFrame*>(window());
    if (frame) frame->RelabelMenus();
    if (m_slots[0]) return;
    for (int tab = 0; tab < 4; ++tab) {
        m_slots[tab] = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(m_slots[tab]);
        layout->setContentsMargins(0, 0, 0, 0);
        m_tabs->AddPage(m_slots[tab], TabText(tab));
    }
    m_tabs->setCurrentIndex(0);
    Page(0);
    NameTabs();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        PageBase* page = Page(tab);
        // A switch made from a page (Ctrl+Tab, an undo or redo) takes the keys to
        // the page now shown, never leaving them on the hidden one; a switch on the
        // tab bar keeps them on the tab bar.
        QWidget* focus = QApplication::focusWidget();
        const bool onTabBar = focus && (focus == m_tabs->tabBar() || m_tabs->tabBar()->isAncestorOf(focus));
        if (page && focus && !onTabBar && (!focus->isVisible() || m_tabs->isAncestorOf(focus)))
            page->FocusCurrentControl();
    });
    // The frame keeps the size it was given (1200 x 800, less on a small screen),
    // but is at least as wide as the channel table where the screen has room.
    if (frame) {
        int width = frame->width();
        if (ChannelTable* grid = m_channelPage->Table())
            width = std::max(width, grid->TotalColumnWidth() + 80);
        if (const QScreen* s = frame->screen())
            width = std::min(width, std::max(frame->width(), s->availableGeometry().width() * 9 / 10));
        frame->resize(width, frame->height());
    }
}

PageBase* CVaroView::Page(int tab)
{
    if (tab < 0 || tab >= 4 || !m_slots[tab]) return nullptr;
    PageBase* pages[4] = {m_channelPage, m_functionPage, m_vfoPage, m_fmPage};
    if (pages[tab]) return pages[tab];
    QWidget* slot = m_slots[tab];
    PageBase* page = nullptr;
    switch (tab) {
    case 0:
        page = m_channelPage = new CChannelPage(m_doc, slot);
        // A paste's report is shown as an import's is.
        connect(m_channelPage, &CChannelPage::ListPasted, this, [this](const ChannelList& list, int stored) {
            ListStoreResult result;
            result.stored = stored;
            result.pasted = true;
            ChannelListReportDlg::ShowIfAny(list, result, this, m_chooseReportName);
        });
        if (auto* frame = qobject_cast<CMainFrame*>(window()))
            connect(m_channelPage, &CChannelPage::StatusMessage, frame, &CMainFrame::ShowStatusMessage);
        // Edit > Edit N channels: the dialog gathers the values, the page stores them.
        connect(m_channelPage, &CChannelPage::BulkEditRequested, this, [this] {
            CChannelPage* channels = m_channelPage;
            QStringList headings;
            for (int c = 0; c < CChannelPage::ColumnCount; ++c)
                headings << channels->Model()->Heading(c);
            BulkEditDlg dlg(int(channels->BulkChannels().size()), headings,
                            !channels->Model()->CompanderHidden(), this);
            // A locked compander is shown as the table shows it: not to be changed.
            channels->Model()->ReadTexts();
            if (QComboBox* compander = dlg.FieldList(ChannelField::Compander))
                compander->setEnabled(!channels->Model()->Lock().compander);
            if (dlg.exec() == QDialog::Accepted && !dlg.Edit().Empty()) channels->StoreBulkEdit(dlg.Edit());
        });
        break;
    case 1: page = m_functionPage = new CFunctionPage(m_doc, slot); break;
    case 2: page = m_vfoPage = new CVfoPage(m_doc, slot); break;
    default: page = m_fmPage = new CFmPage(m_doc, slot); break;
    }
    slot->layout()->addWidget(page);
    // A child made after its parent was shown stays hidden unless told.
    page->show();
    NamePageScroll(page, tab);
    return page;
}

CChannelPage* CVaroView::ChannelPage()
{
    return static_cast<CChannelPage*>(Page(0));
}
CFunctionPage* CVaroView::FunctionPage()
{
    return static_cast<CFunctionPage*>(Page(1));
}
CVfoPage* CVaroView::VfoPage()
{
    return static_cast<CVfoPage*>(Page(2));
}
CFmPage* CVaroView::FmPage()
{
    return static_cast<CFmPage*>(Page(3));
}

PageBase* CVaroView::ShownPage()
{
    return Page(m_tabs->currentIndex());
}

bool CVaroView::PageBuilt(int tab) const
{
    const PageBase* pages[4] = {m_channelPage, m_functionPage, m_vfoPage, m_fmPage};
    return tab >= 0 && tab < 4 && pages[tab];
}

bool CVaroView::OnEditCommand(int id)
{
    PageBase* page = ShownPage();
    return page && page->OnEditCommand(id);
}

void CVaroView::OnUpdate()
{
    SetTitle();
    if (!m_slots[0]) return;
    // After an undo or redo only the pages whose bytes it changed are reloaded;
    // anything outside the pages' areas (the band, say) reloads them all.
    const unsigned areas = m_doc.UpdateAreas();
    const auto shows = [areas](unsigned pageAreas) { return (areas & (pageAreas | AreaOther)) != 0; };
    // The page an undo or redo shows, and what its controls showed before.
    int restoredTab = -1;
    PageBase::ControlValues shownBefore;
    if (m_doc.UpdateIsRestore()) {
        restoredTab = (areas & AreaChannels)   ? 0
                      : (areas & AreaSettings) ? 1
                      : (areas & AreaVfo)      ? 2
                      : (areas & AreaFm)       ? 3
                                               : -1;
        // A page not built yet had no part in the step (it was made elsewhere)
        // and stays unbuilt.
        if (restoredTab >= 0 && !PageBuilt(restoredTab)) restoredTab = -1;
        if (restoredTab > 0) shownBefore = Page(restoredTab)->ShownValues();
    }
    // A restore of some channels alone repaints only their rows.
    const std::vector<int>* channels = (areas & AreaOther) ? nullptr : m_doc.UpdateChannels();
    if (channels)
        m_channelPage->ShowChannelsAnew(*channels);
    else if (shows(AreaChannels))
        m_channelPage->ReloadFromDocument();
    if (m_functionPage && shows(AreaSettings)) m_functionPage->ReloadFromDocument();
    if (m_vfoPage && shows(AreaVfo)) m_vfoPage->ReloadFromDocument();
    if (m_fmPage && shows(AreaFm | AreaSettings))  // the FM work mode lives in the settings block
        m_fmPage->ReloadFromDocument();
    // Setting a tab's text lays out and repaints the whole tab bar, even when the
    // text is the same.
    for (int i = 0; i < 4; ++i) {
        const QString text = TabText(i);
        if (m_tabs->tabText(i) != text) m_tabs->setTabText(i, text);
    }
    NameTabs();
    // Undo and redo show what they changed: the page of the step, and on the
    // channel table the changed cell.
    // The keys go there too: to the changed cell or control, else to the page's
    // current control.
    if (restoredTab >= 0) {
        m_tabs->setCurrentIndex(restoredTab);
        QWidget* changed = nullptr;
        if (restoredTab == 0) {
            m_channelPage->ShowChannelChange(m_doc.RestoredChannel());
            changed = m_channelPage->Table();
        } else {
            changed = Page(restoredTab)->ShowChangedControl(shownBefore);
        }
        if (changed && changed->isVisible() && (changed->focusPolicy() & Qt::TabFocus))
            changed->setFocus(Qt::OtherFocusReason);
        else
            Page(restoredTab)->FocusCurrentControl();
    }
    if (shows(AreaChannels) && !channels) m_channelPage->update();
    if (m_functionPage && shows(AreaSettings)) m_functionPage->update();
    if (m_vfoPage && shows(AreaVfo)) m_vfoPage->update();
}

}  // namespace varo
