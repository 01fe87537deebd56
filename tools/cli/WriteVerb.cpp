// qx741-cli write FILE.pgm [--verify|--no-verify] [--ports LIST [--each UNITS.csv]]: a
// data file (or a configuration) to the radio (0x000-0xEFF; the calibration area stays
// as it is), or to several at once, each with its own values from UNITS.csv. As in the
// program, the radio is read back and compared unless "verify" in setting.ini is 0;
// the options decide for this run.
#include "Cli.h"

#include "config/Lang.h"
#include "config/ProgramSettings.h"
#include "document/VaroDoc.h"
#include "image/MemoryImage.h"

#include <cstdio>
#include <vector>

namespace varo::cli {

int RunWrite(Invocation& inv)
{
    const bool forceVerify = TakeFlag(inv.args, "--verify");
    const bool skipVerify = TakeFlag(inv.args, "--no-verify");
    if (forceVerify && skipVerify) {
        std::fprintf(stderr, "qx741-cli: --verify and --no-verify exclude each other\n");
        return ExitUsage;
    }
    VerifyChoice verify = VerifyChoice::AsSet;
    if (forceVerify) verify = VerifyChoice::Always;
    if (skipVerify) verify = VerifyChoice::Never;
    std::string ports;
    bool ok = true;
    const bool fleet = TakeOption(inv.args, "--ports", ports, ok);
    std::string each;
    const bool perRadio = ok && TakeOption(inv.args, "--each", each, ok);
    if (!ok || !ExpectOperands(inv, inv.args, 1)) return ExitUsage;
    if (perRadio && !fleet) {
        std::fprintf(stderr, "qx741-cli: --each needs --ports\n");
        return ExitUsage;
    }
    if (fleet) return RunFleet(inv, 0, ports, inv.args[0], verify, each);
    if (int rc = LoadProgramFolder(inv)) return rc;
    CVaroDoc doc;
    if (int rc = LoadInput(inv.args[0], doc)) return rc;
    doc.FixUpImage();
    std::vector<uint8_t> buffer(doc.Image(), doc.Image() + ImageSize);
    TransferJob job;
    job.m_verify = VerifiesWrite(verify);
    bool traceFailed = false;
    if (int rc = RunTransferCommand(inv, 0, buffer.data(), job, traceFailed)) return rc;
    std::printf("%s\n", GetLangText(job.m_verify ? "IDS_STATE_VERIFIED" : "IDS_STATE_WRITEDONE").c_str());
    return traceFailed ? ExitCantCreate : 0;
}

}  // namespace varo::cli
