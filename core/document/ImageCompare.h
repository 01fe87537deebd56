#pragma once
// Field-by-field comparison of two memory images, for the tool's "diff" and the
// program's comparison dialog: each field that differs by name with both values
// as the pages show them, then every differing byte that no reported field
// explains (regions no field names, bits no field uses).
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

struct FieldDifference {
    int address = 0;     // first byte of the field (the byte itself for a raw entry)
    std::string field;   // "channel 5 receive frequency", "squelch level", "byte 0xF31"
    std::string before;  // value in the first image
    std::string after;   // value in the second image
};

// Names and values come from the current language file. Empty when the two
// images are equal byte for byte; never empty when they are not.
std::vector<FieldDifference> CompareImages(const uint8_t* before, const uint8_t* after);

// "<field> <before> → <after>".
std::string DifferenceLine(const FieldDifference& d);

}  // namespace varo
