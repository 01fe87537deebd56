// qx741-cli write FILE.pgm [--verify] [--ports LIST [--each UNITS.csv]]: a data file
// (or a configuration) to the radio (0x000-0xEFF; the calibration area stays as it
// is), or to several at once, each with its own values from UNITS.csv.
#include "Cli.h"

#include "image/MemoryImage.h"
#include "document/VaroDoc.h"

#include <cstdio>
#include <vector>

namespace varo::cli {

int RunWrite(Invocation& inv)
{
    const bool verify = TakeFlag(inv.args, "--verify");
    std::string ports;
    bool ok = true;
    const bool fleet = TakeOption(inv.args, "--ports", ports, ok);
    std::string each;
    const bool perRadio = ok && TakeOption(inv.args, "--each", each, ok);
    if (!ok || !ExpectOperands(inv, inv.args, 1))
        return ExitUsage;
    if (perRadio && !fleet) {
        std::fprintf(stderr, "qx741-cli: --each needs --ports\n");
        return ExitUsage;
    }
    if (fleet)
        return RunFleet(inv, 0, ports, inv.args[0], verify, each);
    if (int rc = LoadProgramFolder(inv))
        return rc;
    CVaroDoc doc;
    if (int rc = LoadInput(inv.args[0], doc))
        return rc;
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    job.m_verify = verify;
    bool traceFailed = false;
    if (int rc = RunTransferCommand(inv, 0, buffer.data(), job, traceFailed))
        return rc;
    return traceFailed ? ExitCantCreate : 0;
}

}  // namespace varo::cli
