// qx741-cli set-service-code [NEWCODE]: stores a new service code in setting.ini.
#include "Cli.h"

#include "config/Lang.h"
#include "service/ServiceCode.h"

#include <cstdio>
#include <iostream>

namespace varo::cli {

int RunSetServiceCode(Invocation& inv)
{
    if (inv.args.size() > 1) {
        std::fprintf(stderr, "qx741-cli: set-service-code takes at most one code\n");
        return ExitUsage;
    }
    if (int rc = LoadProgramFolder(inv)) return rc;
    return RunSetServiceCodeCommand(inv.args, std::cin, std::cout, std::cerr, g_settingsPath);
}

}  // namespace varo::cli
