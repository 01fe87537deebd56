#pragma once
// Conversions between the texts the pages show and the bytes of the image: tones,
// FM values, names, DTMF digits, hex (frequencies: image/Frequency.h).
// Pure functions; none of them fails or shows a message.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/Frequency.h"
#include "image/MemoryImage.h"
#include "image/ToneTables.h"

namespace varo {

// Label of a ToneIndex; 0 (and any index outside 0..258) gives noneText.
std::string ToneLabel(int i, const std::string& noneText);
// The ToneIndex a label names (case ignored): noneText gives 0; -1 when no tone has it.
ToneIndex ToneFromLabel(const std::string& label, const std::string& noneText);

// FM values 0..430 <-> "65.0".."108.0"; any other value gives "".
std::string FmValueToText(int v);
// Decimal MHz text -> FM value; anything outside 65.0..108.0 (or not a number) gives 431.
int FmTextToValue(const std::string& text);

// Radio character code (names): n = 8 (ChannelName) or 6 (PowerOnName).
std::string DecodeNameChars(const uint8_t* bytes, int n);
std::vector<uint8_t> EncodeNameChars(const std::string& text, int n);
void EncodeNameChars(const std::string& text, int n, uint8_t* out);  // writes n bytes

// A name from a list or a configuration (UTF-8) as the radio can hold it in n
// characters: a letter with an accent becomes its base letter, letters capitals; any
// other character the radio cannot show is left out, as the name editor leaves out
// typed ones, never ending the name; then it is cut to n characters.
struct FittedName {
    std::string text;      // what is stored and shown
    bool cut = false;      // more than n characters were left to store
    bool changed = false;  // something other than the capitals differs from the text given
};
FittedName FitName(const std::string& text, int n);

// DTMF digits of PttIdCode (6 bytes).
std::string DecodeDtmfDigits(const uint8_t* bytes);
std::array<uint8_t, 6> EncodeDtmfDigits(const std::string& text);
void EncodeDtmfDigits(const std::string& text, uint8_t* out);  // writes 6 bytes

// Hex digit pairs -> digits / 2 bytes ("A"-"F" and "a"-"f" alike). A missing
// character (text shorter than digits) counts as the nibble 0.
std::vector<uint8_t> HexTextToBytes(const std::string& text, int digits);

}  // namespace varo
