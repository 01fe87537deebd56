// Comma- and tab-separated text into records: quoting, line ends, encodings, separators.
#include "image/CsvReader.h"

#include <gtest/gtest.h>

using namespace varo;

namespace {

using Cells = std::vector<std::string>;
// One input text with the records expected from it. The lines and cells lists must be equally
// long, since the test walks both with one index.
struct RecordsCase {
    const char* name;
    std::string text;
    char sep;
    std::vector<int> lines;   // the line each record begins on
    std::vector<Cells> cells;
    int openQuoteAt;          // record index with a quote left open, -1 none
};

const RecordsCase RecordsCases[] = {
    {"plain LF", "a,b\n1,2\n", ',', {1, 2}, {{"a", "b"}, {"1", "2"}}, -1},
    {"CRLF and a last line without end", "a,b\r\n1,2", ',', {1, 2}, {{"a", "b"}, {"1", "2"}}, -1},
    {"lone CR ends a record", "a\rb\r\nc", ',', {1, 2, 3}, {{"a"}, {"b"}, {"c"}}, -1},
    {"empty cells and an empty line", "a,,\n\n,b", ',', {1, 2, 3}, {{"a", "", ""}, {""}, {"", "b"}}, -1},
    {"quoted separator and doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\n", ',', {1},
     {{"x,y", "say \"hi\""}}, -1},
    // Line ends inside quotes are text and still count lines, so the next record's
    // line is right.
    {"line ends inside quotes", "\"one\ntwo\",\"a\r\nb\"\nnext", ',', {1, 4},
     {{"one\ntwo", "a\r\nb"}, {"next"}}, -1},
    {"a quote inside a cell is text", "ab\"c,d", ',', {1}, {{"ab\"c", "d"}}, -1},
    {"text after a closing quote stays in the cell", "\"ab\"cd,e", ',', {1}, {{"abcd", "e"}}, -1},
    {"a quote left open runs to the end", "a,\"b\nc,d", ',', {1}, {{"a", "b\nc,d"}}, 0},
    {"tabs: commas are text", "a\tb,c\n1\t2", '\t', {1, 2}, {{"a", "b,c"}, {"1", "2"}}, -1},
    {"byte order mark dropped", "\xEF\xBB\xBFLocation,Name\n", ',', {1}, {{"Location", "Name"}}, -1},
    {"UTF-8 cells unchanged", "\xE4\xB8\xAD,\xC3\xA9\n", ',', {1}, {{"\xE4\xB8\xAD", "\xC3\xA9"}}, -1},
    {"empty text", "", ',', {}, {}, -1},
};

TEST(CsvReader, SplitsRecordsAndCells) {
    for (const RecordsCase& c : RecordsCases) {
        SCOPED_TRACE(c.name);
        const CsvReader reader(c.text);
        const std::vector<CsvRow> records = reader.Records(c.sep);
        // The size is asserted, not just expected, because the loop below indexes the expected
        // lists by record number.
        ASSERT_EQ(records.size(), c.cells.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].line, c.lines[i]) << "record " << i;
            EXPECT_EQ(records[i].cells, c.cells[i]) << "record " << i;
            // With openQuoteAt at -1 no index matches, so the flag must then be false on each
            // record.
            EXPECT_EQ(records[i].openQuote, int(i) == c.openQuoteAt) << "record " << i;
        }
    }
}

TEST(CsvReader, KnowsText) {
    // Texts with a NUL byte are built with an explicit length, because a plain literal would end
    // at the NUL. The bad sequences each break one UTF-8 rule: C0 AF is a slash in two bytes, ED
    // A0 80 is U+D800, and F4 90 80 80 is U+110000.
    const struct {
        const char* name;
        std::string text;
        bool isText;
    } cases[] = {
        {"ASCII", "a,b\n", true},
        {"UTF-8 of every length", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x93\xBB", true},
        {"byte order mark", "\xEF\xBB\xBF" "a", true},
        {"NUL byte", std::string("a\0b", 3), false},
        {"Latin-1 byte", "caf\xE9", false},
        {"overlong form", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE4\xB8", false},
        {"UTF-16 with its mark", std::string("\xFF\xFE" "a\0", 4), false},
        // Runs of ASCII are checked eight bytes at a time: what follows one still counts.
        {"NUL after a run of ASCII", std::string("Location,Name\0x", 16), false},
        {"Latin-1 byte after a run of ASCII", "Location,Name,caf\xE9", false},
        {"UTF-8 after a run of ASCII", "Location,Name,\xC3\xA9,Frequency", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvReader(c.text).IsText(), c.isText);
    }
}

// A record is blank when its cells hold only blanks and tabs, so one x in the second record is
// enough to keep it. The third record holds nothing but white space after its quote and shows that
// the open quote alone decides.
TEST(CsvReader, BlankRecordsAndCells) {
    const CsvReader reader(" , \t\n\"\",x\n\"  \n");
    const std::vector<CsvRow> records = reader.Records(',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].IsBlank());
    EXPECT_FALSE(records[1].IsBlank());
    EXPECT_FALSE(records[2].IsBlank()) << "an open quote is never blank";
    EXPECT_EQ(TrimCell(" \t 146.52\r\n"), "146.52");
    EXPECT_TRUE(EqualNoCase("sPlIt", "SPLIT"));
    // The lengths must agree too: a text that merely starts with the other is not equal.
    EXPECT_FALSE(EqualNoCase("splits", "split"));
}

}  // namespace
