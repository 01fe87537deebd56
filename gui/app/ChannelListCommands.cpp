// The application's channel-list commands. The core reads, checks and writes the
// lists; these functions only choose the file, ask the one question and show the
// report.
#include "app/ChannelListCommands.h"

#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "dialogs/ChannelListReportDlg.h"
#include "image/ChannelListReport.h"
#include "image/DataFile.h"
#include "image/VaroDoc.h"

#include <string_view>
#include <vector>

namespace varo {

ListStoreResult ApplyImportedList(CVaroDoc& doc, ChannelList& list, ListMode mode) {
    // A default result is only a placeholder, since the block below always assigns it; it is
    // declared outside so that it outlives the undo step.
    ListStoreResult result;
    {
        // One undo step; it marks the document modified when a byte changed.
        UndoStep step(doc, LangStepName("IDS_STEP_IMPORT"));
        result = ApplyChannelList(doc.Image(), list, mode, ChannelLock::FromSettings(g_settingsPath));
    }
    // The inner block has already destroyed the step, so the views reload after the change is
    // closed. A refused list skips the reload, and the caller has to tell the user.
    if (!result.refused)
        doc.UpdateAllViews();
    return result;
}

void CVaroApp::OnFileImportChannels() {
    QWidget* parent = m_frame.get();
    const QString path = m_fileChooser->OpenListName(parent);
    if (path.isEmpty())
        return;
    QtPrompts prompts(parent);
    std::vector<uint8_t> bytes;
    std::string error;
    // Asking for one byte more than the limit lets a file that is too long be told from one that
    // is exactly at the limit.
    if (!ReadFileBytes(U8(path), MaxChannelListBytes + 1, bytes, error)) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return;
    }
    // The view copies nothing, so bytes must stay alive and unchanged while text is in use.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ChannelList list = ParseChannelList(text, m_doc.Limits());
    // Up to the mode question only local data is filled, so leaving at any of these returns keeps
    // the document as it was.
    if (!list.IsList()) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, U8(path) + ":\n" + ListProblemText(list.problem));
        return;
    }

    QtPrompts::Box ask{LangText("IDS_PROMPT"), LangText("IDS_LIST_ASK_MODE"), PromptIcon::Warning,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};
    ask.buttonTexts = {{QMessageBox::Yes, LangText("IDS_LIST_REPLACE")},
                       {QMessageBox::No, LangText("IDS_LIST_MERGE")}};
    // Left unset on purpose: both answers that go on assign it, and Cancel or closing the box
    // returns from the default branch.
    ListMode mode;
    switch (QtPrompts::ShowBox(parent, ask)) {
    case QMessageBox::Yes: mode = ListMode::Replace; break;
    case QMessageBox::No: mode = ListMode::Merge; break;
    default: return;
    }

    const ListStoreResult result = ApplyImportedList(m_doc, list, mode);
    if (result.refused) {
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, U8(path) + ":\n" + ListRefusedText());
        return;
    }
    // Built after the store because ApplyChannelList takes the list by non-const reference and may
    // change it.
    const std::vector<std::string> report = ListReportLines(list);
    // An import with nothing to tell ends without a dialog. One emptied or one locked channel is
    // enough to show the summary, even when there are no report lines.
    if (report.empty() && result.emptied == 0 && result.keptLocked == 0)
        return;
    QStringList lines;
    for (const std::string& line : report)
        lines << U8(line);
    ChannelListReportDlg dlg(U8(ListSummaryText(list, result)), lines, parent);
    dlg.exec();
}

void CVaroApp::OnFileExportChannels() {
    QWidget* parent = m_frame.get();
    QString start;
    // A document without a path leaves start empty, so the chooser gets no name to build a
    // proposal from.
    if (!m_doc.PathName().empty())
        start = U8(m_doc.PathName());
    const QString path = m_fileChooser->SaveListName(parent, start);
    if (path.isEmpty())
        return;
    const std::string text = WriteChannelList(m_doc.Image(), ChannelsInUse(m_doc.Image()));
    std::string error;
    // Success is silent; only a failed write brings up a message.
    if (!WriteFileAtomic(U8(path), reinterpret_cast<const uint8_t*>(text.data()), text.size(), error)) {
        QtPrompts prompts(parent);
        prompts.Notify("IDS_ERROR", "", PromptIcon::Error, error);
    }
}

}  // namespace varo
