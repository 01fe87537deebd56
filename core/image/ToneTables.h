#pragma once

namespace varo {

// Labels of the three tone tables, in the order of the tone lists.
constexpr int CtcssToneCount = 50;
constexpr int DcsCodeCount = 104;

// CTCSS tones in Hz (ToneIndex 1..50).
extern const char* const CtcssToneLabels[CtcssToneCount];
// DCS codes, normal polarity "D023N" ... (ToneIndex 51..154).
extern const char* const DcsNormalLabels[DcsCodeCount];
// DCS codes, inverted polarity "D023I" ... (ToneIndex 155..258).
extern const char* const DcsInvertedLabels[DcsCodeCount];

}  // namespace varo
