#include "app/VaroView.h"

#include "pages/ChannelPage.h"
#include "pages/FmPage.h"
#include "pages/FunctionPage.h"
#include "pages/PageBase.h"
#include "pages/VfoPage.h"
#include "image/VaroDoc.h"
#include "common/Accelerators.h"
#include "common/CommandIds.h"
#include "app/MainFrame.h"
#include "common/Relabel.h"

#include "pages/ChannelTable.h"
#include "dialogs/ChannelListReportDlg.h"
#include "image/ChannelList.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <QTabWidget>
#include <QVBoxLayout>

namespace varo {

namespace {
const char* const TabKeys[4] = {"IDS_CHANNEL", "IDS_FUNCTION", "IDS_VFOFREQ", "IDS_RADIOFM"};
}

CVaroView::CVaroView(CVaroDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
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

QString CVaroView::TabText(int tab) {
    const QString pad(5, QLatin1Char(' '));
    return pad + LangText(TabKeys[tab]) + pad;
}

void CVaroView::SetTitle() {
    if (auto* frame = qobject_cast<CMainFrame*>(window()))
        frame->UpdateTitle();
}

void CVaroView::OnInitialUpdate() {
    OnUpdate();
    auto* frame = qobject_cast<CMainFrame*>(window());
    if (frame)
        frame->RelabelMenus();
    bool created = false;
    if (!m_channelPage) {
        m_channelPage = new CChannelPage(m_doc, m_tabs);
        // A paste's report is shown as an import's is.
        connect(m_channelPage, &CChannelPage::ListPasted, this,
                [this](const ChannelList& list, int stored) {
                    ListStoreResult result;
                    result.stored = stored;
                    ChannelListReportDlg::ShowIfAny(list, result, this);
                });
        if (frame)
            connect(m_channelPage, &CChannelPage::StatusMessage, frame, &CMainFrame::ShowStatusMessage);
        m_tabs->AddPage(m_channelPage, TabText(0));
        created = true;
    }
    if (!m_functionPage) {
        m_functionPage = new CFunctionPage(m_doc, m_tabs);
        m_tabs->AddPage(m_functionPage, TabText(1));
        created = true;
    }
    if (!m_vfoPage) {
        m_vfoPage = new CVfoPage(m_doc, m_tabs);
        m_tabs->AddPage(m_vfoPage, TabText(2));
        created = true;
    }
    if (!m_fmPage) {
        m_fmPage = new CFmPage(m_doc, m_tabs);
        m_tabs->AddPage(m_fmPage, TabText(3));
        created = true;
    }
    if (created) {
        m_tabs->setCurrentIndex(0);
        // Shrink the frame to fit the form (641 x 339 dialog units, but at least as
        // wide as the channel table), never enlarge it; the top-left corner stays.
        if (frame) {
            const QFontMetrics fm(font());
            int width = 641 * fm.averageCharWidth() / 4;
            if (ChannelTable* grid = m_channelPage->Table())
                width = std::max(width, grid->TotalColumnWidth() + 80);
            const int height = 339 * fm.height() / 8 + frame->menuBar()->sizeHint().height() +
                               frame->ToolBar()->sizeHint().height() +
                               frame->statusBar()->sizeHint().height();
            frame->resize(frame->size().boundedTo(QSize(width, height)));
        }
    }
}

bool CVaroView::OnEditCommand(int id) {
    auto* page = dynamic_cast<PageBase*>(m_tabs->currentWidget());
    return page && page->OnEditCommand(id);
}

void CVaroView::OnUpdate() {
    SetTitle();
    if (!m_channelPage || !m_functionPage || !m_vfoPage || !m_fmPage)
        return;
    // After an undo or redo only the pages whose bytes it changed are reloaded;
    // anything outside the pages' areas (the band, say) reloads them all.
    const unsigned areas = m_doc.UpdateAreas();
    const auto shows = [areas](unsigned pageAreas) { return (areas & (pageAreas | AreaOther)) != 0; };
    // A restore of some channels alone repaints only their rows.
    const std::vector<int>* channels = (areas & AreaOther) ? nullptr : m_doc.UpdateChannels();
    if (channels)
        m_channelPage->ShowChannelsAnew(*channels);
    else if (shows(AreaChannels))
        m_channelPage->ReloadFromDocument();
    if (shows(AreaSettings))
        m_functionPage->ReloadFromDocument();
    if (shows(AreaVfo))
        m_vfoPage->ReloadFromDocument();
    if (shows(AreaFm | AreaSettings))  // the FM work mode lives in the settings block
        m_fmPage->ReloadFromDocument();
    // Setting a tab's text lays out and repaints the whole tab bar, even when the
    // text is the same.
    for (int i = 0; i < 4; ++i) {
        const QString text = TabText(i);
        if (m_tabs->tabText(i) != text)
            m_tabs->setTabText(i, text);
    }
    // Undo and redo show what they changed: the page of the step, and on the
    // channel table the changed cell.
    if (m_doc.UpdateIsRestore()) {
        if (areas & AreaChannels) {
            m_tabs->setCurrentWidget(m_channelPage);
            m_channelPage->ShowChannelChange(m_doc.RestoredChannel());
        } else if (areas & AreaSettings) {
            m_tabs->setCurrentWidget(m_functionPage);
        } else if (areas & AreaVfo) {
            m_tabs->setCurrentWidget(m_vfoPage);
        } else if (areas & AreaFm) {
            m_tabs->setCurrentWidget(m_fmPage);
        }
    }
    if (shows(AreaChannels) && !channels)
        m_channelPage->update();
    if (shows(AreaSettings))
        m_functionPage->update();
    if (shows(AreaVfo))
        m_vfoPage->update();
}

}  // namespace varo
