// qx741-cli diff A.pgm B.pgm: the fields that differ, by name with both values, and
// the bytes no field names; exit 0 when the two are equal, 1 when not.
#include "Cli.h"

#include "document/ImageCompare.h"
#include "document/VaroDoc.h"

#include <cstdio>

namespace varo::cli {

int RunDiff(Invocation& inv)
{
    if (!ExpectOperands(inv, inv.args, 2)) return ExitUsage;
    if (int rc = LoadProgramFolder(inv)) return rc;
    CVaroDoc a, b;
    if (int rc = LoadInput(inv.args[0], a)) return rc;
    if (int rc = LoadInput(inv.args[1], b)) return rc;
    const std::vector<FieldDifference> differences = CompareImages(a.Image(), b.Image());
    for (const FieldDifference& d : differences)
        std::printf("%s\n", DifferenceLine(d).c_str());
    return differences.empty() ? 0 : 1;
}

}  // namespace varo::cli
