#pragma once
// yaml-cpp, for the two files of this folder that read and write YAML. GCC 12 warns
// about a dangling pointer inside yaml-cpp 0.7's inline node code once it is
// inlined here (a false alarm: the temporary lives as long as the node); the
// warning belongs to the library's header, so it is silenced for that header alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
