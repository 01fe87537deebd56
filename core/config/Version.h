#pragma once
// The project version (from the build), as About and --version show it.
namespace varo {

const char* ProgramVersion();  // "1.0.0"

}  // namespace varo
