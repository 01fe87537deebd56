// qx741-cli read [--keep-skipped] FILE.pgm: the radio into a new data file, written
// only after a complete read (or, when asked, after one that skipped blocks).
#include "Cli.h"

#include "document/DocumentChanges.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace varo::cli {

int RunRead(Invocation& inv)
{
    const bool keepSkipped = TakeFlag(inv.args, "--keep-skipped");
    std::string ports;
    bool ok = true;
    const bool fleet = TakeOption(inv.args, "--ports", ports, ok);
    if (!ok || !ExpectOperands(inv, inv.args, 1)) return ExitUsage;
    if (fleet && keepSkipped) {
        // A fleet read keeps only complete reads; half a radio is no file to program others from.
        std::fprintf(stderr, "qx741-cli: --keep-skipped has no meaning with --ports\n");
        return ExitUsage;
    }
    if (fleet) return RunFleet(inv, 1, ports, inv.args[0], VerifyChoice::Never);
    if (int rc = LoadProgramFolder(inv)) return rc;
    const std::string& file = inv.args[0];
    if (int rc = CheckOutputPath(file, OutputKind::DataFile, {})) return rc;
    CliPrompts prompts;
    std::string dir = FolderOf(file);
    if (access(dir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", dir.c_str(), std::strerror(errno));
        return ExitCantCreate;
    }
    CVaroDoc doc;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    bool traceFailed = false;
    if (int rc = RunTransferCommand(inv, 1, buffer.data(), job, traceFailed, keepSkipped)) return rc;

    // Kept on request: a skipped block holds no byte from the radio, so it is stored
    // as erased memory rather than as the new document's defaults. The radio's
    // bytes are kept in the backups even when the file below cannot be written.
    const std::vector<int> skipped = job.SkippedBlocks();
    ReportBackup(EnterFinishedRead(doc, buffer.data(), skipped));
    if (!doc.SaveFile(file, prompts)) return ExitCantCreate;
    if (!skipped.empty())
        std::fprintf(stderr, "qx741-cli: %s %s\n",
                     CliText("IDS_CLI_KEPT", "these blocks were not read and hold 0xFF:").c_str(),
                     BlockListText(skipped).c_str());
    return traceFailed ? ExitCantCreate : 0;
}

}  // namespace varo::cli
