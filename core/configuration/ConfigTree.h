#pragma once
// A configuration text as a tree of keys and values, each with the line and column
// it was written at, so that every problem can point at its place. The YAML reader
// (yaml-cpp) builds it from a file; the per-radio table builds it from CSV cells.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

struct ConfigNode {
    enum class Kind { Null, Scalar, Map, Sequence };
    Kind kind = Kind::Null;
    std::string text;  // a scalar's value
    int line = 0;      // where the value begins, from 1
    int column = 0;
    // Below a map: its entries in the order written, each with its key.
    std::vector<ConfigNode> children;
    std::string key;
    int keyLine = 0;
    int keyColumn = 0;

    bool IsMap() const { return kind == Kind::Map; }
    bool IsScalar() const { return kind == Kind::Scalar; }
    // The entry of a map with that key, or nullptr.
    const ConfigNode* Find(const std::string& k) const;
    // The entry with that key, made (at the given place) when missing.
    ConfigNode& Child(const std::string& k, int atLine, int atColumn);
};

// What is wrong with a text or a value, or (from Snapped on) what was changed.
enum class ConfigReason {
    Syntax,  // not YAML (detail: the reader's words)
    // Not YAML, found where it began (detail: the character; the note's place is its own):
    Unclosed,                // a bracket or quote never closed
    UnclosedOnLine,          // a quote not closed on its line
    ClosesNothing,           // a closing bracket with none open
    TabIndent,               // a line indented with a tab
    NoColon,                 // a key without its colon
    SecondDocument,          // a second YAML document (---)
    NotText,                 // NUL bytes, not UTF-8, or larger than MaxConfigurationBytes
    NoVersion,               // no version line: not a configuration file
    NewerVersion,            // made by a newer version of the format (detail: its number)
    TooDeep,                 // maps and lists nested deeper than MaxConfigurationDepth
    TooMany,                 // more than MaxConfigurationValues keys and values (aliases counted where used)
    UnknownKey,              // (detail: the key)
    DuplicateKey,            // the key was written before (detail: the line)
    DuplicateChannel,        // the channel was written before under another key (detail: the line)
    WantsMap,                // keys are wanted below it
    WantsValue,              // a single value is wanted
    NoSuchChannel,           // not a channel number of the list (detail: the key)
    NotAllowed,              // not one of the allowed values (detail: value, allowed: the list)
    NotFrequency,            // not a frequency in MHz
    OutOfBand,               // outside the band of this radio
    InBandHole,              // between the two bands of a dual-band radio
    TwoTransmitForms,        // tx and offset/direction both given
    OffsetWithoutDirection,  // an offset with direction none (detail: the offset)
    DirectionWithoutOffset,  // direction minus or plus with offset 0 (detail: the direction)
    KeyOfEmptiedChannel,     // another key beside rx: off (detail: the key)
    TxWithoutRx,             // a VFO transmit frequency with rx off (detail: the frequency)
    NeedsReceive,            // a channel coming into use without rx
    Locked,                  // the channel is locked by setting.ini
    CompanderLocked,         // the compander is locked by setting.ini
    NoPort,                  // per-radio table: no Port column, or a row without a port number
    PortNotListed,           // per-radio table: a row for a port not in the list
    PortWithoutRow,          // per-radio table: a port of the list has no row
    NotAValue,               // per-radio table: a column that names no value of a radio (the version key)
    CellBeyondHeader,        // per-radio table: a cell beyond the header's columns (detail: the cell)
    ErrorEnd,
    // notes: stored with a change
    Snapped,    // moved onto the grid or the step (detail: the value stored)
    NameCut,    // longer than the field (detail: stored)
    NameEnded,  // a character the radio cannot hold ended it (detail: stored)
};

struct ConfigNote {
    int line = 0;
    int column = 0;
    std::string path;  // the dotted key path: channels.5.rx
    ConfigReason reason = ConfigReason::Syntax;
    std::string detail;
    std::string allowed;  // NotAllowed: the values that are
    bool IsError() const { return reason < ConfigReason::ErrorEnd; }
};

// Far beyond the text of any configuration.
constexpr std::size_t MaxConfigurationBytes = std::size_t(1) << 20;
// The format nests maps three deep (channels.5.rx); an export holds about 4000 keys
// and values.
constexpr int MaxConfigurationDepth = 6;
constexpr int MaxConfigurationValues = 20000;

// Reads a YAML text into root. Every problem of the text itself (syntax, a duplicate
// key, too deep) is added to problems; false when the tree is not usable (a duplicate
// key or a key that is not a single value leaves the rest of it usable).
bool ReadConfigTree(std::string_view text, ConfigNode& root, std::vector<ConfigNote>& problems);

// "FILE:LINE:COLUMN: path: what is wrong "detail" (allowed)"; a note says so first.
std::string ConfigNoteText(const std::string& file, const ConfigNote& note);
std::string ConfigReasonText(ConfigReason reason);

}  // namespace varo
