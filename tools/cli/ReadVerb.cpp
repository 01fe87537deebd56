// qx741-cli read FILE.pgm: the radio into a new data file, written only after a
// complete read.
#include "Cli.h"

#include "image/MemoryImage.h"
#include "image/VaroDoc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace varo::cli {

int RunRead(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 1))
        return ExitUsage;
    if (int rc = LoadProgramFolder(inv))
        return rc;
    const std::string& file = inv.args[0];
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
    if (int rc = RunTransferCommand(inv, 1, buffer.data(), job))
        return rc;

    std::memcpy(doc.Image(), buffer.data(), ImageSize);
    doc.DeriveBandLimits();
    std::vector<int> skipped = job.SkippedBlocks();
    if (!doc.SaveFile(file, prompts))
        return ExitCantCreate;
    if (!skipped.empty()) {
        std::fprintf(stderr, "qx741-cli: %zu block(s) answered with a wrong header three times "
                             "and skipped (bytes there are not from the radio):",
                     skipped.size());
        for (int address : skipped)
            std::fprintf(stderr, " 0x%03X", address);
        std::fputc('\n', stderr);
    }
    return 0;
}

}  // namespace varo::cli
