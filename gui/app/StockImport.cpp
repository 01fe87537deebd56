// File > Import stock list: a shipped list goes through the import dialog as any
// list does; the status bar then says what it stored.
#include "app/MainFrame.h"
#include "app/VaroApp.h"
#include "common/QtPrompts.h"
#include "common/Relabel.h"
#include "config/Lang.h"
#include "lists/StockLists.h"

namespace varo {

void CVaroApp::OnFileImportStock(const std::string& name)
{
    StockList stock;
    std::string text, error;
    if (!ReadStockList(g_shippedFolder, name, stock, text, error)) {
        QtPrompts(m_frame.get()).Notify("IDS_ERROR", "", PromptIcon::Error, error);
        return;
    }
    ListStoreResult result;
    if (!ImportListText(text, U8(stock.path), &result)) return;
    // What was stored receive only is said, as the list's description says it.
    const int receiveOnly = ReceiveOnlyRows(ParseChannelList(text, m_doc.Limits()));
    QString line = LangText("IDS_STOCK_IMPORTED").arg(U8(stock.name)).arg(result.stored);
    if (receiveOnly > 0) line += QStringLiteral("; ") + LangText("IDS_STOCK_RECEIVE_ONLY").arg(receiveOnly);
    m_frame->ShowStatusMessage(line);
}

}  // namespace varo
