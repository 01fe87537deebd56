/*
 * Returns the version text defined by the build, or "unknown" without one.
 */
#include "config/Version.h"

#ifndef VARO_VERSION
#define VARO_VERSION "unknown"
#endif

namespace varo {

const char* ProgramVersion()
{
    return VARO_VERSION;
}

}  // namespace varo
