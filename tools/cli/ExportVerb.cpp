// qx741-cli export FILE.pgm OUT.csv|OUT.yaml: the channels in use of a data file as a
// channel list, or its whole configuration (chosen by OUT's extension; OUT "-" is
// standard output, a channel list unless --yaml).
#include "Cli.h"

#include "configuration/Configuration.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "lists/ChannelList.h"

#include <cstdio>
#include <string>

namespace varo::cli {

int RunExport(Invocation& inv)
{
    const bool yamlOut = TakeFlag(inv.args, "--yaml");
    if (!ExpectOperands(inv, inv.args, 2)) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    const std::string& file = inv.args[0];
    const std::string& out = inv.args[1];
    if (out != "-")
        if (int rc = CheckOutputPath(out, OutputKind::Text, {file})) return rc;
    CVaroDoc doc;
    if (int rc = LoadInput(file, doc)) return rc;
    const bool configuration = out == "-" ? yamlOut : IsConfigurationPath(out);
    const std::string text = configuration
                                 ? WriteConfiguration(doc.Image(), doc.Limits(), LoadConfigVocabulary())
                                 : WriteChannelList(doc.Image(), ChannelsInUse(doc.Image()));
    if (out == "-") {
        // A closed or full standard output is a failure, not a silent success.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return StandardOutputWritten() ? 0 : ExitCantCreate;
    }
    std::string error;
    if (!WriteFileAtomic(out, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error)) {
        std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
        return ExitCantCreate;
    }
    return 0;
}

}  // namespace varo::cli
