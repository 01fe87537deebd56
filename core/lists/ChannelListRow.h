#pragma once
// One data row of a channel list: why a row is left out or stored changed, the
// row checked column by column into a ListRow, and a checked row stored into a
// channel.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/MemoryImage.h"
#include "lists/ShortCopy.h"

namespace varo {

struct ListCells;

// Why a row was left out (up to LeftOutEnd) or what was changed in a stored row.
enum class ListReason : uint8_t {
    // left out
    NoLocation,      // Location blank or not a whole number
    LocationRange,   // Location names no channel 1..128
    LocationTwice,   // an earlier row already stored this channel (detail: its line)
    NoChannelLeft,   // a pasted row would land below channel 128
    BadFrequency,    // Frequency blank or not a number
    FreqOutOfBand,   // receive frequency outside the document's band
    FreqInGap,       // receive frequency in the hole of a dual-band radio
    BadDuplex,       // Duplex not "", "+", "-", "split" or "off"
    BadOffset,       // Offset not a number (or blank with "split")
    TxOutOfBand,     // transmit frequency outside the band or in its hole
    BadToneMode,     // Tone not "", "Tone", "TSQL", "DTCS" or "Cross"
    BadCrossMode,    // CrossMode not "A->B" of "Tone", "DTCS" and ""
    BadCtcss,        // a CTCSS tone the radio does not offer
    BadDcs,          // a DCS code the radio does not offer
    BadPolarity,     // DtcsPolarity not two letters N/R
    BadMode,         // Mode other than FM and NFM
    BadSkip,         // Skip not "", "S" or "P"
    BadPower,        // Power neither High/Low/H/L nor a watt figure
    OpenQuote,       // a quoted cell runs to the end of the text
    ChannelLocked,   // the row's channel is locked (ChannelLocks)
    LeftOutEnd,
    // stored with a change
    NameCut,         // longer than 8 characters (detail: the name stored)
    NameEnded,       // characters the radio cannot hold left out, accents dropped (detail: the name stored)
    FreqSnapped,     // receive frequency moved onto the channel grid (detail: stored MHz)
    TxSnapped,       // transmit frequency moved onto the grid (detail: stored MHz)
    OffsetSigned,    // Offset written with a sign beside its Duplex: its size used (detail: stored MHz)
    ColumnIgnored,   // a cell the row does not use held no value of its column (detail: column "cell")
    DcsDefaulted,    // DtcsCode blank on a row that uses DTCS: the code stored (detail: "D023N")
};

// A row left out or changed. Its two texts are short as a rule (a Location, a
// frequency) and held in the note itself; longer ones are kept by the ListNotes that
// holds it. So a note holds no string of its own: a list of 10^5 rows left out has
// as many notes. The texts it returns are valid while the note is neither changed
// nor moved.
class ListNote {
public:
    int line = 0;          // line of the text on which the row begins, from 1
    ListReason reason = ListReason::NoLocation;

private:
    uint8_t m_flags = Inline;

public:
    int16_t channel = 0;   // the channel a row left out names by Location, 0 when none

    ListNote() : m_in{0, 0, {}} {}
    // A note whose texts ListNotes fills in (only it can name Unfilled): nothing is
    // cleared first.
    template <class Tag>
    ListNote(Tag, int line_, ListReason reason_, int channel_)
        : line(line_), reason(reason_), channel(int16_t(channel_))
    {
        static_assert(std::is_same_v<Tag, Unfilled>, "for ListNotes");
    }

    // The row's Location cell as written.
    std::string_view Location() const
    {
        return (m_flags & Inline) ? std::string_view(m_in.text, m_in.locationSize)
                                  : std::string_view(m_out.text, m_out.locationSize);
    }
    // The cell at fault, or the value stored instead.
    std::string_view Detail() const
    {
        const std::size_t at = (m_flags & DetailIsLocation) ? 0 : LocationSize();
        return (m_flags & Inline) ? std::string_view(m_in.text + at, m_in.detailSize)
                                  : std::string_view(m_out.text + at, m_out.detailSize);
    }
    std::size_t LocationSize() const { return (m_flags & Inline) ? m_in.locationSize : m_out.locationSize; }
    std::size_t DetailSize() const { return (m_flags & Inline) ? m_in.detailSize : m_out.detailSize; }
    // For writers of many lines: the Location, or the detail, at p; returns the end
    // of it. Up to sixteen bytes past the end may be written (the writer's room).
    char* PutLocation(char* p) const
    {
        if (m_flags & Inline)
            return PutHeld(p, 0, m_in.locationSize);
        return PutText(p, std::string_view(m_out.text, m_out.locationSize));
    }
    char* PutDetail(char* p) const
    {
        if ((m_flags & (Inline | DetailIsLocation)) == (Inline | DetailIsLocation))
            return PutHeld(p, 0, m_in.detailSize);
        if (m_flags & Inline)
            return PutHeld(p, m_in.locationSize, m_in.detailSize);
        return PutText(p, Detail());
    }
    bool LeftOut() const { return reason < ListReason::LeftOutEnd; }

private:
    friend class ListNotes;
    static constexpr uint8_t Inline = 1;            // the texts are in m_in
    static constexpr uint8_t DetailIsLocation = 2;  // one text for both (a Location at fault), kept once
    static constexpr std::size_t InlineSize = 14;
    struct Unfilled {};
    // The held text from at, of size bytes, at p: the sixteen bytes of m_in moved
    // down over its two sizes, in one copy whatever the size.
    char* PutHeld(char* p, std::size_t at, std::size_t size) const
    {
#if defined(__SIZEOF_INT128__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        static_assert(sizeof(Held) == 16, "the held texts are read sixteen bytes at once");
        __extension__ typedef unsigned __int128 Bytes16;
        Bytes16 bytes;
        std::memcpy(&bytes, &m_in, sizeof bytes);
        // An empty text after fourteen bytes shifts by nothing: its size puts none.
        bytes >>= 8 * ((2 + at) & 15);
        std::memcpy(p, &bytes, sizeof bytes);
        return p + size;
#else
        return PutShort(p, std::string_view(m_in.text + at, size));
#endif
    }
    struct Kept {
        const char* text;  // the Location, then the detail (unless it is the Location)
        uint32_t locationSize;
        uint32_t detailSize;
    };
    struct Held {
        uint8_t locationSize;
        uint8_t detailSize;
        char text[InlineSize];
    };
    union {
        Kept m_out;
        Held m_in;
    };
};

// The notes of a list in text order. Their texts are kept one after another in
// blocks that are never moved or freed while a copy of the notes lives (copies
// share them), so that notes can be copied, moved, merged and cut like numbers.
class ListNotes {
public:
    void Add(int line, std::string_view location, ListReason reason, std::string_view detail = {},
             int channel = 0);
    // Another reason for a note already added (its Location stays).
    void Change(ListNote& note, ListReason reason, std::string_view detail, int channel);

    using const_iterator = std::vector<ListNote>::const_iterator;
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const ListNote& operator[](std::size_t i) const { return m_items[i]; }
    const ListNote& back() const { return m_items.back(); }
    std::size_t capacity() const { return m_items.capacity(); }
    void reserve(std::size_t n) { m_items.reserve(n); }
    // The notes themselves, for readers that reorder, cut or renumber them.
    std::vector<ListNote>& Items() { return m_items; }

    ListNotes() = default;
    // A copy shares the texts kept so far and keeps its next ones in blocks of its own.
    ListNotes(const ListNotes& other) : m_items(other.m_items), m_texts(other.m_texts) {}
    ListNotes& operator=(const ListNotes& other)
    {
        if (this != &other) {
            m_items = other.m_items;
            m_texts = other.m_texts;
            m_free = nullptr;
            m_room = 0;
        }
        return *this;
    }
    // A note moved from starts empty, with no block to cut texts from.
    ListNotes(ListNotes&& other) noexcept { *this = std::move(other); }
    ListNotes& operator=(ListNotes&& other) noexcept
    {
        if (this != &other) {
            m_items = std::move(other.m_items);
            m_texts = std::move(other.m_texts);
            m_free = other.m_free;
            m_room = other.m_room;
            other.m_items.clear();
            other.m_free = nullptr;
            other.m_room = 0;
        }
        return *this;
    }

private:
    [[gnu::noinline]] void AddGrowing(int line, std::string_view location, ListReason reason,
                                      std::string_view detail, int channel);
    // The note's texts, which do not overlap it (same: detail is location): held in
    // the note when they fit (else false), or kept in a block.
    static bool Hold(ListNote& note, std::string_view location, std::string_view detail, bool same);
    [[gnu::noinline]] void Keep(ListNote& note, std::string_view location, std::string_view detail, bool same);
    // Room for size bytes of texts that do not fit in a note.
    char* Room(std::size_t size);
    std::vector<ListNote> m_items;
    std::shared_ptr<std::pmr::monotonic_buffer_resource> m_texts;
    // The rest of the block being filled: texts are cut from it one after another.
    char* m_free = nullptr;
    std::size_t m_room = 0;
};

// One row that can be stored: every field the columns carry, checked and converted.
struct ListRow {
    int line = 0;
    int ordinal = 0;      // position among the data rows of the text, from 0
    std::string location;
    int channel = 0;      // 1..128 by Location; 0 when read for pasting in order
    bool empty = false;   // only a Location: the row empties its channel
    int32_t rxCount = 0;  // receive frequency, 10 Hz units, on the grid
    int32_t txCount = 0;  // transmit frequency, 10 Hz units; -1 = transmit off
    ToneIndex rxTone = 0;
    ToneIndex txTone = 0;
    bool narrow = false;
    bool scanAdd = true;
    bool highPower = true;
    std::string name;     // the Name cell as written (stored through EncodeNameChars)
};

// The checks of one data row, in column order (frequency, transmit, tones, mode,
// skip, power, name); the first that fails leaves the row out. On success row is
// filled, changes holds what was stored differently, and the result is LeftOutEnd;
// otherwise the reason, with detail the cell at fault. A row that will not be
// stored (stored false) is not given its name, which never leaves a row out.
ListReason CheckListRow(const ListCells& cells, const BandLimits& limits, ListRow& row,
                        ListNotes& changes, std::string& detail, bool stored = true);

// Writes a checked row into channel n.
void StoreListRow(uint8_t* image, int n, const ListRow& row);

// ---- The rules of a row's columns, shared with the configuration file ----

// MHz text with at most nine integer digits -> count in 10 Hz units; exact is false
// when non-zero digits below 10 Hz were dropped. False when it is not a number.
bool ParseListMHz(std::string_view text, int64_t& count, bool& exact);
// A receive frequency: LeftOutEnd with count on the channel grid (moved: it is not
// what was written), or BadFrequency, FreqOutOfBand, FreqInGap. Never clamped.
ListReason CheckListReceive(std::string_view text, const BandLimits& limits, int32_t& count,
                            bool& moved);
// The transmit frequency of a receive count by duplex "" (simplex), "+" or "-" with
// offsetText, "split" with offsetText the transmit frequency, or "off" (txCount -1).
// LeftOutEnd, or BadDuplex, BadOffset, TxOutOfBand with the text at fault in detail.
ListReason CheckListTransmit(int32_t rxCount, std::string_view duplex, std::string_view offsetText,
                             const BandLimits& limits, int32_t& txCount, bool& moved,
                             std::string& detail);
// What a name of size characters keeps (stored) and what it loses (NameEnded, NameCut).
std::vector<ListReason> CheckListName(const std::string& name, int size, std::string& stored);
// The frequencies of a checked row into channel n (a channel coming into use takes
// its options by StartChannel); txCount -1 is transmit off.
void StoreListFrequencies(uint8_t* image, int n, int32_t rxCount, int32_t txCount);
// A name into channel n: one that reads as the stored one keeps its bytes.
void StoreListName(uint8_t* image, int n, const std::string& name);

}  // namespace varo
