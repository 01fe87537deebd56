// Comma- and tab-separated text into records: quoting, line ends, encodings, separators.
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
        ASSERT_EQ(records.size(), c.cells.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].line, c.lines[i]) << "record " << i;
            EXPECT_EQ(records[i].cells, c.cells[i]) << "record " << i;
            EXPECT_EQ(records[i].openQuote, int(i) == c.openQuoteAt) << "record " << i;
        }
    }
}

TEST(CsvReader, KnowsText) {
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

TEST(CsvReader, BlankRecordsAndCells) {
    const CsvReader reader(" , \t\n\"\",x\n\"  \n");
    const std::vector<CsvRow> records = reader.Records(',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].IsBlank());
    EXPECT_FALSE(records[1].IsBlank());
    EXPECT_FALSE(records[2].IsBlank()) << "an open quote is never blank";
    EXPECT_EQ(TrimCell(" \t 146.52\r\n"), "146.52");
    EXPECT_TRUE(EqualNoCase("sPlIt", "SPLIT"));
    EXPECT_FALSE(EqualNoCase("splits", "split"));
}

// A reader that hands the text on a few bytes at a time.
CsvRead Serve(const std::string& text, std::size_t& at)
{
    return [&text, &at](char* p, std::size_t most) {
        const std::size_t n = std::min({most, std::size_t(3), text.size() - at});
        std::copy(text.data() + at, text.data() + at + n, p);
        at += n;
        return std::ptrdiff_t(n);
    };
}

// A text read a piece at a time gives the records the text in memory gives, whatever
// the pieces cut: a quoted line end, a CRLF, a byte order mark, a UTF-8 sequence.
TEST(CsvWindow, ReadsTheRecordsOfTheTextInMemory) {
    std::vector<std::pair<std::string, char>> texts;
    for (const RecordsCase& c : RecordsCases)
        texts.emplace_back(c.text, c.sep);
    texts.emplace_back("a,\"q\"\"r\"x,\"l\r\nm\"\r\n\xC3\xA9,\xE4\xB8\xAD\r\r\n\"open", ',');
    for (const auto& [text, sep] : texts) {
        const std::vector<CsvRow> whole = CsvReader(text).Records(sep);
        for (std::size_t piece : {1, 2, 3, 4, 5, 7, 64}) {
            SCOPED_TRACE(testing::Message() << "text \"" << text << "\", pieces of " << piece);
            std::size_t at = 0;
            CsvWindow window(Serve(text, at), 1 << 20, piece);
            // Read partly (one cell) and again whole, as the list reader does.
            CsvCursor cursor(window, sep);
            CsvRecord rec;
            std::size_t i = 0;
            while (cursor.Next(rec, 1)) {
                if (rec.partial)
                    cursor.Reread(rec);
                ASSERT_LT(i, whole.size());
                EXPECT_EQ(rec.line, whole[i].line);
                EXPECT_EQ(Cells(rec.cells.begin(), rec.cells.end()), whole[i].cells);
                EXPECT_EQ(rec.openQuote, whole[i].openQuote);
                ++i;
            }
            EXPECT_EQ(i, whole.size());
            EXPECT_EQ(window.IsText(), CsvReader(text).IsText());
            EXPECT_FALSE(window.TooLarge());
            EXPECT_FALSE(window.Failed());
        }
    }
}

// A record is read only to its first cells when one of them is not blank and the rest
// of its line holds no quote; read again, it gets the cells it lacked. Through a window
// of small pieces the same, wherever the pieces cut.
TEST(CsvCursor, ReadsTheFirstCellsOnlyWhereTheRestIsPlain) {
    struct Read {
        int line;
        Cells first;  // what Next with the count gives
        bool partial;
        Cells whole;  // after Reread (the same when not partial)
    };
    const std::string far(100, 'x');
    const struct {
        const char* name;
        std::string text;
        std::size_t count;
        std::vector<Read> reads;
    } cases[] = {
        {"plain rows", "1,a,b\n2,c", 1, {{1, {"1"}, true, {"1", "a", "b"}}, {2, {"2"}, true, {"2", "c"}}}},
        {"a blank first cell reads on to one that is not", " ,x,y\n", 1, {{1, {" ", "x"}, true, {" ", "x", "y"}}}},
        {"a quote in the rest reads it whole", "1,a,\"b,c\"\n", 1, {{1, {"1", "a", "b,c"}, false, {"1", "a", "b,c"}}}},
        {"past a quoted cell the rest is plain again", "1,\"x\",b,c\n", 1, {{1, {"1", "x"}, true, {"1", "x", "b", "c"}}}},
        {"a quote on the next line is not the rest", "1,a\n\"q\",r\n", 1,
         {{1, {"1"}, true, {"1", "a"}}, {2, {"q"}, true, {"q", "r"}}}},
        {"an empty rest is one empty cell", "1,\n5,", 1, {{1, {"1"}, true, {"1", ""}}, {2, {"5"}, true, {"5", ""}}}},
        {"CRLF and a lone CR end the rest", "1,a\r\n2,b\r3,c", 1,
         {{1, {"1"}, true, {"1", "a"}}, {2, {"2"}, true, {"2", "b"}}, {3, {"3"}, true, {"3", "c"}}}},
        {"all blank is read whole", " ,,\n", 1, {{1, {" ", "", ""}, false, {" ", "", ""}}}},
        {"two cells", "1,2,3,4\n", 2, {{1, {"1", "2"}, true, {"1", "2", "3", "4"}}}},
        {"fewer cells than the count", "1,2\n", 3, {{1, {"1", "2"}, false, {"1", "2"}}}},
        {"a rest longer than a block", "1," + far + "," + far + ",z\n9", 1,
         {{1, {"1"}, true, {"1", far, far, "z"}}, {2, {"9"}, false, {"9"}}}},
        {"a quote far in the rest", "1," + far + "," + far + ",\"q\"\n", 1,
         {{1, {"1", far, far, "q"}, false, {"1", far, far, "q"}}}},
        {"line ends inside a quoted first cell", "\"a\nb\",c\nd,e\n", 1,
         {{1, {"a\nb"}, true, {"a\nb", "c"}}, {3, {"d"}, true, {"d", "e"}}}},
        {"tabs", "1\ta,b\t\"c\n", 1, {{1, {"1", "a,b", "c\n"}, false, {"1", "a,b", "c\n"}}}},
    };
    for (const auto& c : cases) {
        const char sep = c.text.find('\t') != std::string::npos ? '\t' : ',';
        for (std::size_t piece : {0, 1, 3, 64}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            std::size_t at = 0;
            CsvWindow window = piece == 0 ? CsvWindow(c.text, 1 << 20) : CsvWindow(Serve(c.text, at), 1 << 20, piece);
            CsvCursor cursor(window, sep);
            CsvRecord rec;
            std::size_t i = 0;
            while (cursor.Next(rec, c.count)) {
                ASSERT_LT(i, c.reads.size());
                const Read& want = c.reads[i++];
                EXPECT_EQ(rec.line, want.line);
                EXPECT_EQ(Cells(rec.cells.begin(), rec.cells.end()), want.first);
                EXPECT_EQ(rec.partial, want.partial);
                if (rec.partial)
                    cursor.Reread(rec);
                EXPECT_FALSE(rec.partial);
                EXPECT_EQ(rec.line, want.line);
                EXPECT_EQ(Cells(rec.cells.begin(), rec.cells.end()), want.whole);
            }
            EXPECT_EQ(i, c.reads.size());
        }
    }
}

// Only what the record being read needs is kept; too much text, text that is not
// text after a while, and a reader that fails are each told.
TEST(CsvWindow, HoldsLittleAndTellsWhatTheTextWas) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + ",name,146.52\n";
    std::size_t at = 0;
    CsvWindow window(Serve(text, at), 1 << 20, 4096);
    CsvCursor cursor(window, ',');
    CsvRecord rec;
    std::size_t most = 0, records = 0;
    while (cursor.Next(rec)) {
        most = std::max(most, window.Text().size());
        ++records;
    }
    EXPECT_EQ(records, 20000u);
    EXPECT_LE(most, 8192u);
    EXPECT_TRUE(window.IsText());

    const struct {
        const char* name;
        std::string text;
        std::size_t max;
        bool fails, isText, tooLarge;
    } cases[] = {
        {"one byte too many", std::string(101, 'a'), 100, false, true, true},
        {"as many as allowed", std::string(100, 'a'), 100, false, true, false},
        {"a NUL far in", std::string(5000, 'a') + std::string(1, '\0'), 1 << 20, false, false, false},
        {"cut inside a sequence at the end", std::string(5000, 'a') + "\xE4\xB8", 1 << 20, false, false, false},
        {"the reader fails", std::string(5000, 'a'), 1 << 20, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t pos = 0;
        CsvRead serve = Serve(c.text, pos);
        CsvWindow w([&](char* p, std::size_t most) { return c.fails && pos > 1000 ? -1 : serve(p, most); }, c.max,
                    1024);
        w.ReadToEnd();
        EXPECT_EQ(w.Failed(), c.fails);
        EXPECT_EQ(w.IsText(), c.isText);
        EXPECT_EQ(w.TooLarge(), c.tooLarge);
    }
}

}  // namespace
