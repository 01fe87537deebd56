// qx741-cli write FILE.pgm: a data file to the radio (0x000-0xEFF; the calibration
// area stays as it is).
#include "Cli.h"

#include "image/MemoryImage.h"
#include "image/VaroDoc.h"

#include <vector>

namespace varo::cli {

int RunWrite(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 1))
        return ExitUsage;
    if (int rc = LoadProgramFolder(inv))
        return rc;
    CVaroDoc doc;
    if (int rc = LoadInput(inv.args[0], doc))
        return rc;
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    return RunTransferCommand(inv, 0, buffer.data(), job);
}

}  // namespace varo::cli
