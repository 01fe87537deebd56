// Text separated by commas, semicolons or tabs into records: quoting, line ends, encodings, separators.
#include "lists/CsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace varo;

namespace {

using Cells = std::vector<std::string>;
struct RecordsCase {
    const char* name;
    std::string text;
    char sep;
    std::vector<int> lines;  // the line each record begins on
    std::vector<Cells> cells;
    int openQuoteAt;  // record index with a quote left open, -1 none
};

const RecordsCase RecordsCases[] = {
    {"plain LF", "a,b\n1,2\n", ',', {1, 2}, {{"a", "b"}, {"1", "2"}}, -1},
    {"CRLF and a last line without end", "a,b\r\n1,2", ',', {1, 2}, {{"a", "b"}, {"1", "2"}}, -1},
    {"lone CR ends a record", "a\rb\r\nc", ',', {1, 2, 3}, {{"a"}, {"b"}, {"c"}}, -1},
    {"empty cells and an empty line", "a,,\n\n,b", ',', {1, 2, 3}, {{"a", "", ""}, {""}, {"", "b"}}, -1},
    {"quoted separator and doubled quote",
     "\"x,y\",\"say \"\"hi\"\"\"\n",
     ',',
     {1},
     {{"x,y", "say \"hi\""}},
     -1},
    // Line ends inside quotes are text and still count lines, so the next record's
    // line is right.
    {"line ends inside quotes",
     "\"one\ntwo\",\"a\r\nb\"\nnext",
     ',',
     {1, 4},
     {{"one\ntwo", "a\r\nb"}, {"next"}},
     -1},
    {"a quote inside a cell is text", "ab\"c,d", ',', {1}, {{"ab\"c", "d"}}, -1},
    {"text after a closing quote stays in the cell", "\"ab\"cd,e", ',', {1}, {{"abcd", "e"}}, -1},
    {"a quote left open runs to the end", "a,\"b\nc,d", ',', {1}, {{"a", "b\nc,d"}}, 0},
    {"tabs: commas are text", "a\tb,c\n1\t2", '\t', {1, 2}, {{"a", "b,c"}, {"1", "2"}}, -1},
    {"byte order mark dropped", "\xEF\xBB\xBFLocation,Name\n", ',', {1}, {{"Location", "Name"}}, -1},
    {"UTF-8 cells unchanged", "\xE4\xB8\xAD,\xC3\xA9\n", ',', {1}, {{"\xE4\xB8\xAD", "\xC3\xA9"}}, -1},
    {"empty text", "", ',', {}, {}, -1},
};

TEST(CsvReader, SplitsRecordsAndCells)
{
    for (const RecordsCase& c : RecordsCases) {
        SCOPED_TRACE(c.name);
        const CsvReader reader(c.text);
        const std::vector<CsvRecord> records = reader.Records(c.sep);
        ASSERT_EQ(records.size(), c.cells.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].line, c.lines[i]) << "record " << i;
            EXPECT_EQ(records[i].cells, c.cells[i]) << "record " << i;
            EXPECT_EQ(records[i].openQuote, int(i) == c.openQuoteAt) << "record " << i;
        }
    }
}

TEST(CsvReader, KnowsText)
{
    const struct {
        const char* name;
        std::string text;
        bool isText;
    } cases[] = {
        {"ASCII", "a,b\n", true},
        {"UTF-8 of every length", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x93\xBB", true},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a",
         true},
        {"NUL byte", std::string("a\0b", 3), false},
        {"Latin-1 byte", "caf\xE9", false},
        {"overlong form", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE4\xB8", false},
        {"UTF-16 with its mark",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         false},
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

TEST(CsvReader, BlankRecordsAndCells)
{
    const CsvReader reader(" , \t\n\"\",x\n\"  \n");
    const std::vector<CsvRecord> records = reader.Records(',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].IsBlank());
    EXPECT_FALSE(records[1].IsBlank());
    EXPECT_FALSE(records[2].IsBlank()) << "an open quote is never blank";
    EXPECT_EQ(TrimCell(" \t 146.52\r\n"), "146.52");
    EXPECT_TRUE(EqualNoCase("sPlIt", "SPLIT"));
    EXPECT_FALSE(EqualNoCase("splits", "split"));
}

// Records read one at a time are the records of the whole text: a quoted line end,
// a CRLF, a byte order mark, a UTF-8 sequence; a record's storage reused for the next
// keeps none of the cells before.
TEST(CsvReader, ReadsRecordsOneAtATimeAsTheWholeText)
{
    std::vector<std::pair<std::string, char>> texts;
    for (const RecordsCase& c : RecordsCases)
        texts.emplace_back(c.text, c.sep);
    texts.emplace_back("a,\"q\"\"r\"x,\"l\r\nm\"\r\n\xC3\xA9,\xE4\xB8\xAD\r\r\n\"open", ',');
    for (const auto& [text, sep] : texts) {
        SCOPED_TRACE(testing::Message() << "text \"" << text << "\"");
        const std::vector<CsvRecord> whole = CsvReader(text).Records(sep);
        CsvReader reader(text, sep);
        CsvRecord rec;
        std::size_t i = 0;
        while (reader.Next(rec)) {
            ASSERT_LT(i, whole.size());
            EXPECT_EQ(rec.line, whole[i].line);
            EXPECT_EQ(rec.cells, whole[i].cells);
            EXPECT_EQ(rec.openQuote, whole[i].openQuote);
            ++i;
        }
        EXPECT_EQ(i, whole.size());
    }
}

// Records whose first cells are plain and whose rest is plain or quoted, read one at
// a time: each with every cell and the line it begins on.
TEST(CsvReader, ReadsEachRecordWholeWhateverItsRest)
{
    struct Read {
        int line;
        Cells whole;
    };
    const std::string far(100, 'x');
    const struct {
        const char* name;
        std::string text;
        std::vector<Read> reads;
    } cases[] = {
        {"plain rows", "1,a,b\n2,c", {{1, {"1", "a", "b"}}, {2, {"2", "c"}}}},
        {"a blank first cell reads on to one that is not", " ,x,y\n", {{1, {" ", "x", "y"}}}},
        {"a quote in the rest reads it whole", "1,a,\"b,c\"\n", {{1, {"1", "a", "b,c"}}}},
        {"past a quoted cell the rest is plain again", "1,\"x\",b,c\n", {{1, {"1", "x", "b", "c"}}}},
        {"a quote on the next line is not the rest", "1,a\n\"q\",r\n", {{1, {"1", "a"}}, {2, {"q", "r"}}}},
        {"an empty rest is one empty cell", "1,\n5,", {{1, {"1", ""}}, {2, {"5", ""}}}},
        {"CRLF and a lone CR end the rest",
         "1,a\r\n2,b\r3,c",
         {{1, {"1", "a"}}, {2, {"2", "b"}}, {3, {"3", "c"}}}},
        {"all blank is read whole", " ,,\n", {{1, {" ", "", ""}}}},
        {"two cells", "1,2,3,4\n", {{1, {"1", "2", "3", "4"}}}},
        {"fewer cells than the count", "1,2\n", {{1, {"1", "2"}}}},
        {"a rest longer than a block",
         "1," + far + "," + far + ",z\n9",
         {{1, {"1", far, far, "z"}}, {2, {"9"}}}},
        {"a quote far in the rest", "1," + far + "," + far + ",\"q\"\n", {{1, {"1", far, far, "q"}}}},
        {"line ends inside a quoted first cell", "\"a\nb\",c\nd,e\n", {{1, {"a\nb", "c"}}, {3, {"d", "e"}}}},
        {"tabs", "1\ta,b\t\"c\n", {{1, {"1", "a,b", "c\n"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char sep = c.text.find('\t') != std::string::npos ? '\t' : ',';
        CsvReader reader(c.text, sep);
        CsvRecord rec;
        std::size_t i = 0;
        while (reader.Next(rec)) {
            ASSERT_LT(i, c.reads.size());
            const Read& want = c.reads[i++];
            EXPECT_EQ(rec.line, want.line);
            EXPECT_EQ(rec.cells, want.whole);
        }
        EXPECT_EQ(i, c.reads.size());
    }
}

// Many records read one at a time, and a text that is not text far in or cut inside a
// sequence at its end is told.
TEST(CsvReader, ReadsManyRecordsAndTellsWhatTheTextWas)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + ",name,146.52\n";
    CsvReader reader(text);
    CsvRecord rec;
    std::size_t records = 0;
    while (reader.Next(rec)) {
        ASSERT_EQ(rec.cells, Cells({std::to_string(records), "name", "146.52"}));
        ++records;
    }
    EXPECT_EQ(records, 20000u);
    EXPECT_TRUE(reader.IsText());

    const struct {
        const char* name;
        std::string text;
        bool isText;
    } cases[] = {
        {"a NUL far in", std::string(5000, 'a') + std::string(1, '\0'), false},
        {"cut inside a sequence at the end", std::string(5000, 'a') + "\xE4\xB8", false},
        {"a sequence at the end", std::string(5000, 'a') + "\xE4\xB8\xAD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvReader(c.text).IsText(), c.isText);
    }
}

}  // namespace
