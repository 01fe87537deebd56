// qx741-cli stock: the stock channel lists shipped with the program, one a line
// (its name for import --stock, and what it is). And the reading of one for
// import --stock NAME OUT.pgm.
#include "Cli.h"

#include "config/Lang.h"
#include "lists/StockLists.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace varo::cli {

int RunStock(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 0)) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    const std::vector<StockList> lists = ShippedStockLists(g_shippedFolder);
    if (lists.empty()) {
        std::fprintf(stderr, "qx741-cli: %s/stock holds no stock lists\n", g_shippedFolder.c_str());
        return ExitNoInput;
    }
    std::size_t width = 0;
    for (const StockList& l : lists)
        width = std::max(width, l.name.size());
    for (const StockList& l : lists)
        std::printf("%-*s  %s\n", int(width), l.name.c_str(), l.description.c_str());
    return 0;
}

int ReadStockForImport(const std::string& name, std::string& path, std::string& text)
{
    StockList list;
    std::string error;
    if (!ReadStockList(g_shippedFolder, name, list, text, error)) {
        std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
        return ExitNoInput;
    }
    path = list.path;
    return 0;
}

void ReportStockImport(const std::string& path, const ChannelList& list)
{
    const int receiveOnly = ReceiveOnlyRows(list);
    if (receiveOnly == 0) return;
    std::string line =
        CliText("IDS_CLI_STOCK_RECEIVE_ONLY", "%1 channels stored with transmit off (receive only)");
    if (const std::size_t at = line.find("%1"); at != std::string::npos)
        line.replace(at, 2, std::to_string(receiveOnly));
    std::fprintf(stderr, "qx741-cli: %s: %s\n", path.c_str(), line.c_str());
}

}  // namespace varo::cli
