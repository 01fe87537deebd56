/*
 * Translates between text and the image's byte codes by plain arithmetic and table lookup, keeping
 * no state between calls. Names and DTMF digits share one scheme: a character maps to a small
 * code, the first character without a code ends the text, and the rest of the field is filled with
 * 0xFF, which decoding takes as the end. FitName goes before the name encoder, dropping or
 * replacing characters that would otherwise end a name early.
 */
#include "image/Codecs.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace varo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Masking to four bits makes both letter cases work: 'A' is 65 - 55 = 10, and 'a' is 97 - 55 = 42
// = 0x2A, which also leaves 10. Characters that are no hex digits are not rejected; they give some
// nibble as well.
int NibbleOf(char ch)
{
    if (ch <= '9') return (ch - '0') & 0x0F;
    return (ch - 55) & 0x0F;
}

// Small letters share the codes of the capitals, 12 to 37, so a name read back from the image
// shows capitals.
int NameCode(unsigned char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 12;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 12;
    switch (ch) {
    case '-': return 10;
    case ' ': return 11;
    case '_': return 38;
    case '+': return 39;
    case '*': return 40;
    default: return -1;
    }
}

// The inverse of NameCode. Codes above 40, the filler 0xFF among them, give 0, which
// DecodeNameChars takes as the end of the name.
char NameChar(uint8_t code)
{
    if (code <= 9) return char('0' + code);
    if (code == 10) return '-';
    if (code == 11) return ' ';
    if (code <= 37) return char('A' + code - 12);
    if (code == 38) return '_';
    if (code == 39) return '+';
    if (code == 40) return '*';
    return 0;
}

int DtmfCode(unsigned char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'D') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'd') return ch - 'a' + 10;
    return -1;
}

}  // namespace

std::string ToneLabel(int i, const std::string& noneText)
{
    // The index runs through three tables laid end to end, 50 CTCSS tones and then 104 DCS codes
    // in each polarity: 51 is the first normal code, 155 the first inverted one.
    if (i >= 1 && i <= 50) return CtcssToneLabels[i - 1];
    if (i >= 51 && i <= 154) return DcsNormalLabels[i - 51];
    if (i >= 155 && i <= 258) return DcsInvertedLabels[i - 155];
    return noneText;
}

ToneIndex ToneFromLabel(const std::string& label, const std::string& noneText)
{
    // Tested before the tones, so a label equal to noneText gives 0 even if a tone had the same
    // text.
    if (strcasecmp(label.c_str(), noneText.c_str()) == 0) return 0;
    for (int i = 1; i < ToneCount; ++i)
        if (strcasecmp(label.c_str(), ToneLabel(i, noneText).c_str()) == 0) return i;
    return -1;
}

std::string FmValueToText(int v)
{
    if (v < 0 || v > FmMaxValue) return {};
    char buf[16];
    // The value counts tenths of a MHz from 65.0: 235 gives 235 / 10 + 65 = 88 and 235 % 10 = 5,
    // so "88.5".
    std::snprintf(buf, sizeof buf, "%d.%d", v / 10 + 65, v % 10);
    return buf;
}

int FmTextToValue(const std::string& text)
{
    // Read the leading decimal number independent of the process locale (the
    // GUI may have switched LC_NUMERIC to one with a decimal comma).
    std::size_t i = 0;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here.
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double x = 0.0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    if (begin < end && *begin != '+') {
        double parsed = 0.0;
        // Reading stops at the first character that cannot belong to the number, so "88.5 MHz"
        // reads as 88.5. Without a number x stays 0 and falls below the range test.
        auto res = std::from_chars(begin, end, parsed, std::chars_format::general);
        if (res.ec == std::errc())
            x = parsed;
        else if (res.ec == std::errc::result_out_of_range)
            return FmEmptyValue;
    }
    // Further decimals are dropped, not rounded: "88.57" becomes 885 tenths and so 235.
    const double tenths = std::trunc(x * 10.0);
    // Anything not representable (NaN, infinities, huge values) counts as empty.
    if (!(tenths >= 650.0 && tenths <= 1080.0)) return FmEmptyValue;
    return int(tenths) - 650;
}

std::string DecodeNameChars(const uint8_t* bytes, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        const char c = NameChar(bytes[i]);
        if (!c) break;
        s += c;
    }
    return s;
}

void EncodeNameChars(const std::string& text, int n, uint8_t* out)
{
    // Once set, this stays set, so a valid character after an invalid one is not stored: "AB#C"
    // with n = 6 gives 12, 13 and four times 0xFF.
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        int code = -1;
        if (!ended && std::size_t(i) < text.size()) code = NameCode(static_cast<unsigned char>(text[i]));
        if (code < 0) ended = true;
        out[i] = ended ? 0xFF : uint8_t(code);
    }
}

namespace {

// Base letters of U+00C0..U+017F (Latin-1 and Latin Extended-A), "" where none.
const char* const LatinBase[0x180 - 0xC0] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "",  "O",  "U",  "U",  "U", "U", "Y", "TH", "SS", "A", "A", "A", "A",
    "A", "A", "AE", "C",  "E", "E", "E",  "E",  "I",  "I", "I", "I", "D",  "N",  "O", "O", "O", "O",
    "O", "",  "O",  "U",  "U", "U", "U",  "Y",  "TH", "Y", "A", "A", "A",  "A",  "A", "A", "C", "C",
    "C", "C", "C",  "C",  "C", "C", "D",  "D",  "D",  "D", "E", "E", "E",  "E",  "E", "E", "E", "E",
    "E", "E", "G",  "G",  "G", "G", "G",  "G",  "G",  "G", "H", "H", "H",  "H",  "I", "I", "I", "I",
    "I", "I", "I",  "I",  "I", "I", "IJ", "IJ", "J",  "J", "K", "K", "K",  "L",  "L", "L", "L", "L",
    "L", "L", "L",  "L",  "L", "N", "N",  "N",  "N",  "N", "N", "N", "N",  "N",  "O", "O", "O", "O",
    "O", "O", "OE", "OE", "R", "R", "R",  "R",  "R",  "R", "S", "S", "S",  "S",  "S", "S", "S", "S",
    "T", "T", "T",  "T",  "T", "T", "U",  "U",  "U",  "U", "U", "U", "U",  "U",  "U", "U", "U", "U",
    "W", "W", "Y",  "Y",  "Y", "Z", "Z",  "Z",  "Z",  "Z", "Z", "S",
};

}  // namespace

// Works through the text one UTF-8 character at a time, collects the replacements in kept and cuts
// only at the end, so characters left out take up none of the n places. "Straße" with n = 6
// becomes "STRASSE" and then "STRASS", with both changed and cut set.
FittedName FitName(const std::string& text, int n)
{
    FittedName out;
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // One character of UTF-8 (a broken sequence counts byte by byte).
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence that would run past the end is taken as a single byte, which keeps the reads
        // below within the text.
        if (i + len > text.size()) len = 1;
        uint32_t cp = c;
        if (len > 1) {
            // Keeps the payload bits of the lead byte, five, four or three for lengths 2, 3 and 4.
            // For "é" (C3 A9) this is 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9, whose
            // base letter is "E".
            cp = c & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k)
                cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += len;
        std::string part;
        if (cp < 0x80 && NameCode(static_cast<unsigned char>(cp)) >= 0) {
            // Turning a small letter into a capital does not count as a change.
            part = char(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp);
        } else if (cp >= 0xC0 && cp < 0x180) {
            // May be two letters, or none for the multiplication and division signs, which lie
            // among the letters.
            part = LatinBase[cp - 0xC0];
            out.changed = true;
        } else {
            out.changed = true;  // left out
        }
        kept += part;
    }
    // kept holds only ASCII by now, so cutting by bytes cannot split a character, though it can
    // split a pair such as "SS".
    if (kept.size() > std::size_t(n)) {
        kept.resize(std::size_t(n));
        out.cut = true;
    }
    out.text = kept;
    return out;
}

std::vector<uint8_t> EncodeNameChars(const std::string& text, int n)
{
    std::vector<uint8_t> out(n > 0 ? std::size_t(n) : 0);
    if (n > 0) EncodeNameChars(text, n, out.data());
    return out;
}

std::string DecodeDtmfDigits(const uint8_t* bytes)
{
    static const char digits[] = "0123456789ABCD";
    std::string s;
    // Codes 0 to 13 are digits; the first higher byte, normally the filler 0xFF, ends the text.
    // Six valid digits need no end mark.
    for (int i = 0; i < PttIdCodeSize && bytes[i] <= 13; ++i)
        s += digits[bytes[i]];
    return s;
}

// Ends at the first character that is no DTMF digit, as names do: "12-3" stores 1, 2 and four
// times 0xFF.
void EncodeDtmfDigits(const std::string& text, uint8_t* out)
{
    bool ended = false;
    for (int i = 0; i < PttIdCodeSize; ++i) {
        int code = -1;
        if (!ended && std::size_t(i) < text.size()) code = DtmfCode(static_cast<unsigned char>(text[i]));
        if (code < 0) ended = true;
        out[i] = ended ? 0xFF : uint8_t(code);
    }
}

std::array<uint8_t, 6> EncodeDtmfDigits(const std::string& text)
{
    std::array<uint8_t, 6> out{};
    EncodeDtmfDigits(text, out.data());
    return out;
}

std::vector<uint8_t> HexTextToBytes(const std::string& text, int digits)
{
    std::vector<uint8_t> out;
    // Steps by whole pairs, so an odd last digit in the count is ignored. "1A3" with digits = 4
    // gives 0x1A and 0x30, the missing fourth character counting as 0.
    for (int i = 0; i + 1 < digits; i += 2) {
        const std::size_t a = std::size_t(i), b = std::size_t(i + 1);
        const int hi = a < text.size() ? NibbleOf(text[a]) : 0;
        const int lo = b < text.size() ? NibbleOf(text[b]) : 0;
        out.push_back(uint8_t(hi << 4 | lo));
    }
    return out;
}

}  // namespace varo
