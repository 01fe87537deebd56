// qx741-cli import LIST.csv|CONFIG.yaml|--stock NAME OUT.pgm [--base BASE.pgm] [--merge]
// [--from N] [--report FILE]: a channel list, a shipped stock list or a configuration into
// a data file, starting from a new document or from BASE; with --from the list's rows go
// to channels N, N+1, ... in list order; --report FILE also writes the list's report whole
// (stderr shows the first 1000 rows of each reason).
// The whole input is read and checked before anything is stored; the report of rows
// left out or changed, and of the channels a Replace emptied (of a configuration:
// every problem by line and column, and then nothing is written) goes to stderr.
// Locked channels ("channel" = 0) stay as they are. A list without rows is refused
// in Replace mode, where it would empty every channel.
#include "Cli.h"

#include "config/AtomicFile.h"
#include "configuration/Configuration.h"
#include "document/DataFile.h"
#include "document/DocumentChanges.h"
#include "document/VaroDoc.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListReport.h"
#include "lists/ListOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace varo::cli {

int RunImport(Invocation& inv)
{
    bool ok = true;
    std::string base;
    const bool hasBase = TakeOption(inv.args, "--base", base, ok);
    if (!ok) return ExitUsage;
    const bool merge = TakeFlag(inv.args, "--merge");
    std::string reportPath;
    const bool reportFile = TakeOption(inv.args, "--report", reportPath, ok);
    if (!ok) return ExitUsage;
    std::string stockName;
    const bool stock = TakeOption(inv.args, "--stock", stockName, ok);
    if (!ok) return ExitUsage;
    std::string fromText;
    const bool listOrder = TakeOption(inv.args, "--from", fromText, ok);
    if (!ok) return ExitUsage;
    int from = 0;
    if (listOrder) {
        char* end = nullptr;
        const long n = std::strtol(fromText.c_str(), &end, 10);
        if (fromText.empty() || *end || n < 1 || n > ChannelCount) {
            std::fprintf(stderr, "qx741-cli: --from wants a channel 1-128, not \"%s\"\n", fromText.c_str());
            return ExitUsage;
        }
        from = int(n);
    }
    if (!ExpectOperands(inv, inv.args, stock ? 1 : 2)) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    // A stock list is read whole (it is small); its file names it in messages.
    std::string listPath = stock ? std::string() : inv.args[0], stockText;
    if (stock)
        if (int rc = ReadStockForImport(stockName, listPath, stockText)) return rc;
    const std::string& out = inv.args[stock ? 0 : 1];

    // The base may be the output: the document it holds is updated.
    if (int rc = CheckOutputPath(out, OutputKind::DataFile, {listPath})) return rc;
    CliPrompts prompts;
    CVaroDoc doc;
    if (hasBase) {
        if (int rc = LoadInput(base, doc)) return rc;
    } else {
        bool noPrompt = true;
        doc.OnNewDocument(prompts, noPrompt);
    }

    if (IsConfigurationPath(listPath) && listOrder) {
        std::fprintf(stderr, "qx741-cli: --from places the rows of a channel list, not a configuration\n");
        return ExitUsage;
    }
    if (IsConfigurationPath(listPath) && reportFile) {
        std::fprintf(stderr,
                     "qx741-cli: --report writes the report of a channel list, not of a configuration\n");
        return ExitUsage;
    }
    if (IsConfigurationPath(listPath)) {
        if (int rc = ApplyConfigurationFile(listPath, doc, true, merge)) return rc;
        doc.FixUpImage();
        return doc.SaveFile(out, prompts) ? 0 : ExitCantCreate;
    }

    const ListPlacement placement = listOrder ? ListPlacement::InOrder : ListPlacement::ByLocation;
    ChannelList list;
    if (stock) {
        list = ParseChannelList(stockText, doc.Limits(), placement);
    } else {
        // One byte more than a list may hold, so that the reader can tell it is too large.
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(listPath, MaxChannelListBytes + 1, bytes)) return ExitNoInput;
        list = ParseChannelList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                doc.Limits(), placement);
    }
    if (!list.IsList()) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", listPath.c_str(), ListProblemText(list.problem).c_str());
        return ExitDataErr;
    }

    const ListStoreResult result =
        StoreImportedList(doc, list, merge ? ListMode::Merge : ListMode::Replace, from);
    if (result.refused) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", listPath.c_str(), ListRefusedText().c_str());
        return ExitDataErr;
    }
    doc.FixUpImage();
    // The report in few large writes: a list of many rows left out has as many lines.
    const ListReport report(list);
    const std::string prefix = "qx741-cli: " + listPath + ": ";
    std::string piece;
    for (std::size_t i = 0; i < report.size(); ++i) {
        piece += prefix;
        report.AppendLine(i, piece);
        piece += '\n';
        if (piece.size() >= 65536 || i + 1 == report.size()) {
            std::fwrite(piece.data(), 1, piece.size(), stderr);
            piece.clear();
        }
    }
    const bool reported = report.size() > 0;
    if (!doc.SaveFile(out, prompts)) return ExitCantCreate;
    if (stock) ReportStockImport(listPath, list);
    if (reported || result.emptied > 0 || result.keptLocked > 0)
        std::fprintf(stderr, "qx741-cli: %s: %s\n", listPath.c_str(), ListSummaryText(list, result).c_str());
    if (reportFile) {
        // Every line, however many rows of one reason; then the summary.
        const ListReport every(list, ListReport::Every);
        std::string text;
        for (std::size_t i = 0; i < every.size(); ++i) {
            every.AppendLine(i, text);
            text += '\n';
        }
        text += ListSummaryText(list, result) + "\n";
        std::string error;
        if (!WriteFileAtomic(reportPath, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error)) {
            std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
            return ExitCantCreate;
        }
    }
    // The report says list order would place them; here is how.
    // (Both asked of the notes that stop at the first: a list of 10^5 rows has as many.)
    if (!listOrder && std::any_of(list.notes.begin(), list.notes.end(),
                                  [](const ListNote& n) { return PastLastChannel(n); }))
        std::fprintf(stderr, "qx741-cli: %s: %s\n", listPath.c_str(),
                     CliText("IDS_CLI_LIST_ORDER",
                             "to place the rows in the order of the list from channel N: "
                             "qx741-cli import LIST OUT --from N")
                         .c_str());
    const bool leftOut =
        std::any_of(list.notes.begin(), list.notes.end(), [](const ListNote& n) { return n.LeftOut(); });
    return leftOut ? ExitDataErr : 0;
}

}  // namespace varo::cli
