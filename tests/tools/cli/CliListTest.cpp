// qx741-cli import and export: exit statuses, the report on stderr, what is written
// and what is left alone.
#include "channels/ChannelEdit.h"
#include "config/Lang.h"
#include "config/Profile.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "support/CliFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace varo;

namespace {

// Runs the tool's import, export and stock verbs through the fixture and judges them by exit
// status, standard error and the bytes left on disk. ListBench supplies a temporary folder and a
// three-channel data file; a test writes a CSV beside it, calls Run, then reads the output image
// at raw offsets, so a codec error cannot hide behind the document class. Statuses carry the
// meaning: 64 wrong usage, 65 bad or partly refused input, 66 input not found, 73 output not
// writable or refused. Status 65 does not by itself mean that nothing was written: a list with
// some bad rows still stores its good ones.
const char Header[] = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";

// Channels 1-3 in use; channel 3 with a switch no column carries.
void ThreeChannels(CVaroDoc& doc)
{
    // Receive and transmit frequencies differ on purpose: channel 1 is simplex, channel 2
    // transmits 0.600 MHz below its receive frequency and channel 3 transmits 5 MHz above, so an
    // export has to produce no shift, a minus and a plus.
    const char* freqs[] = {"145.500", "146.000", "435.000"};
    const char* txs[] = {"145.500", "145.400", "440.000"};
    const char* names[] = {"CALL", "RPT", "UHF"};
    for (int n = 1; n <= 3; ++n) {
        ChannelRecord rec = doc.Record(n);
        rec.SetRxFreq(Frequency::Typed(freqs[n - 1]).OnGrid(doc.Limits()));
        SetTransmit(rec, rec.RxFreq(), int32_t(Frequency::Typed(txs[n - 1]).Count()));
        // The channel number doubles as the tone index, which gives each channel a different tone;
        // index 2 is the 69.3 that the export test looks for in row 2.
        rec.SetTxTone(n);
        EncodeNameChars(names[n - 1], ChannelNameSize, ChannelNameBytes(doc.Image(), n));
    }
    // Set last and on channel 3 only. The export test expects this switch to be lost on the way
    // through a CSV, while the merge test expects it to survive in a channel the list does not
    // mention.
    doc.Record(3).SetBcl(1);
}

// The tool's fixture with a data file of three channels.
struct ListBench : CliFixture {
    // The CliFixture base is constructed before this member is initialised, so the initializer can
    // already use the fixture. Every ListBench therefore starts with its own fresh radio.pgm, and
    // a test may overwrite it without affecting another.
    std::string data = DataFile("radio.pgm", ThreeChannels);

    static std::vector<uint8_t> Image(const std::string& path) { return ImageOf(path); }
    // Decodes the name straight from the image bytes, for any channel of any image, so the same
    // check serves the base and the output. An emptied channel gives an empty string.
    static std::string Name(const std::vector<uint8_t>& image, int n)
    {
        return DecodeNameChars(ChannelNameBytes(image.data(), n), ChannelNameSize);
    }
};

}  // namespace

// Round trip: the data file goes to CSV and back into a new document without --base, so whatever
// the second image holds can only have come through the CSV columns or from the defaults of a new
// document.
TEST(CliList, ExportThenImportGivesTheSameChannels)
{
    ListBench b;
    const std::string csv = b.folder.File("list.csv"), out = b.folder.File("out.pgm");
    CliResult r = b.Run({"export", b.data, csv});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A dash as output sends the list to standard output; it must be the same text as the file,
    // line ends included.
    CliResult toStdout = b.Run({"export", b.data, "-"});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, ReadText(csv));
    // Row 2 worked out: 146.000 received less 145.400 sent gives Duplex "-" and Offset 0.600000.
    // The leading CR LF pins both the line ending and the start of the row.
    EXPECT_NE(toStdout.out.find("\r\n2,RPT,146.000000,-,0.600000,Tone,69.3,"), std::string::npos)
        << toStdout.out;

    r = b.Run({"import", csv, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<uint8_t> a = b.Image(b.data), c = b.Image(out);
    ASSERT_EQ(c.size(), size_t(ImageSize));
    // Channel n's record is 16 bytes at n * 16, so channel 1 begins at offset 16, not 0. The first
    // 13 bytes are compared; the last three are left out of the check.
    for (int n = 1; n <= ChannelCount; ++n) {
        // The BCL switch is not a column: channel 3 of the new document has it off.
        std::vector<uint8_t> ra(a.begin() + n * 16, a.begin() + n * 16 + 13);
        std::vector<uint8_t> rc(c.begin() + n * 16, c.begin() + n * 16 + 13);
        // Bit 0x10 of byte 11 is the BCL switch. It is cleared in the expected copy, not masked in
        // both, so the test also fails if the import were to turn it on. The cast is needed
        // because ~ works on int.
        if (n == 3) ra[11] &= uint8_t(~0x10);
        EXPECT_EQ(rc, ra) << n;
        EXPECT_EQ(b.Name(c, n), b.Name(a, n)) << n;
    }
    // FixUpImage ran: the empty-channel map tells channels 1-3 in use.
    EXPECT_EQ(c[0xD30], 0xF8);
    // These six bytes must be present in a document that import built from nothing but a list.
    EXPECT_EQ(std::memcmp(c.data() + 0xD40, "HQX742", 6), 0);
}

// One bad row must not cost the others. The import writes its output and still returns 65, so a
// script can tell a partial import from a complete one.
TEST(CliList, ImportReportsRowsLeftOutAndStillWritesTheOthers)
{
    ListBench b;
    const std::string csv = b.folder.File("list.csv"), out = b.folder.File("out.pgm");
    WriteText(csv, std::string(Header) + "1,GOOD,146.52,,,,,,FM,High\n"
                                         "2,BADTONE,146.54,,,Tone,69.4,,FM,High\n"
                                         "3,REPEATER12,146.56,,,,,,FM,High\n");
    CliResult r = b.Run({"import", csv, out});
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find("Line 3, Location \"2\": " + b.Text("IDS_LIST_LEFT_OUT")), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(b.Text("IDS_LIST_BAD_CTCSS")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(b.Text("IDS_LIST_NAME_CUT")), std::string::npos) << r.err;
    const std::vector<uint8_t> img = b.Image(out);
    ASSERT_EQ(img.size(), size_t(ImageSize));
    EXPECT_EQ(b.Name(img, 1), "GOOD");
    EXPECT_EQ(b.Name(img, 3), "REPEATER");
    // Byte 3 of a record reads 0xFF when the channel is empty; the tests below use the same sign.
    EXPECT_EQ(img[2 * 16 + 3], 0xFF);  // channel 2 stays empty
}

// A list of many junk rows: stderr shows the first 1000 rows of the reason and says
// how many more; --report FILE holds every line and the summary; a report file that
// cannot be written is an error.
TEST(CliList, ImportShowsAThousandRowsOfAReasonAndReportWritesThemAll)
{
    ListBench b;
    const std::string csv = b.folder.File("junk.csv"), out = b.folder.File("out.pgm");
    std::string text = std::string(Header) + "1,GOOD,146.52,,,,,,FM,High\n";
    for (int i = 0; i < 1500; ++i)
        text += "junk\n";
    WriteText(csv, text);
    const std::string report = b.folder.File("report.txt");
    // Both passes make the same checks on standard error: asking for a report file must not
    // lengthen or shorten what is shown there. The second pass also writes over the first one's
    // output, which is allowed because that is a data file.
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "with --report" : "without");
        std::vector<std::string> args = {"import", csv, out};
        if (toFile) args.insert(args.end(), {"--report", report});
        CliResult r = b.Run(args);
        EXPECT_EQ(r.status, 65);
        const std::string prefix = "qx741-cli: " + csv + ": ";
        const std::string noLocation = b.Text("IDS_LIST_NO_LOCATION");
        EXPECT_NE(r.err.find(prefix + "1500 rows: " + noLocation + "\n"), std::string::npos)
            << r.err.substr(0, 300);
        EXPECT_NE(r.err.find("Line 1002, Location \"junk\""), std::string::npos);
        EXPECT_EQ(r.err.find("Line 1003, Location"), std::string::npos);
        EXPECT_NE(r.err.find(prefix + "… and 500 more rows: " + noLocation + "\n"), std::string::npos);
        EXPECT_EQ(b.Name(b.Image(out), 1), "GOOD");
        if (toFile) {
            const std::vector<uint8_t> bytes = ReadBytes(report);
            const std::string written(bytes.begin(), bytes.end());
            // rfind with position 0 can match only at the start, so this is a "starts with" test.
            // The report's lines carry no program name or path prefix, unlike those on standard
            // error.
            EXPECT_EQ(written.rfind("1500 rows: " + noLocation + "\n", 0), 0u) << written.substr(0, 200);
            EXPECT_NE(written.find("\nLine 1502, Location \"junk\""), std::string::npos);
            EXPECT_EQ(written.find("more rows"), std::string::npos);
            // One heading with the count, 1500 row lines and one summary line make 1502 newlines;
            // a shortened list or a stray extra line would change the sum.
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1 + 1500 + 1);
            EXPECT_NE(written.find("\nChannels stored: 1."), std::string::npos);
        }
    }
    CliResult r = b.Run({"import", csv, out, "--report", b.folder.File("no-folder/report.txt")});
    EXPECT_EQ(r.status, 73);
    EXPECT_NE(r.err.find("no-folder/report.txt"), std::string::npos) << r.err.substr(r.err.size() - 300);
}

// The same one-row list is imported over the same base in both modes. --merge has to be asked for;
// without it the import replaces, and channels the list does not name are emptied.
TEST(CliList, MergeKeepsTheBaseChannelsAndReplaceEmptiesThem)
{
    ListBench b;
    const std::string csv = b.folder.File("list.csv"), out = b.folder.File("out.pgm");
    WriteText(csv, std::string(Header) + "2,NEW,146.52,,,,,,NFM,Low\n");
    CliResult r = b.Run({"import", csv, out, "--base", b.data, "--merge"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> img = b.Image(out);
    EXPECT_EQ(b.Name(img, 1), "CALL");
    EXPECT_EQ(b.Name(img, 2), "NEW");
    EXPECT_EQ(b.Name(img, 3), "UHF");
    EXPECT_EQ(img[3 * 16 + 11] & 0x10, 0x10);  // channel 3's BCL stays

    // The options stand before the operands here and after them above, so both orders have to be
    // accepted.
    r = b.Run({"import", "--base", b.data, csv, out});
    ASSERT_EQ(r.status, 0) << r.err;
    img = b.Image(out);
    EXPECT_EQ(img[1 * 16 + 3], 0xFF);
    EXPECT_EQ(b.Name(img, 2), "NEW");
    EXPECT_EQ(img[3 * 16 + 3], 0xFF);
    // In this map byte, bit n - 1 is clear when channel n is in use. 0xFD is 1111 1101, with only
    // bit 1 clear, hence channel 2; the 0xF8 of the round trip is 1111 1000, hence channels 1 to
    // 3.
    EXPECT_EQ(img[0xD30], 0xFD);  // only channel 2 in use
}

// The output file exists beforehand with known text, so a command that truncates it before finding
// its error is caught as well as one that writes a wrong result.
TEST(CliList, FailuresWriteNothing)
{
    ListBench b;
    const std::string out = b.folder.File("out.pgm");
    WriteText(out, "keep me");
    const std::string notList = b.folder.File("notlist.csv");
    // This has no Location column, so it fails as a list, and it is no data file either; the one
    // file serves several of the cases below. Where a missing base is given with it, status 66
    // shows that the missing base decides the status, not the bad list.
    WriteText(notList, "Name,Frequency\nA,146.52\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    } cases[] = {
        {{"import", notList, out}, 65, b.Text("IDS_LIST_NO_HEADER")},
        {{"import", b.data, out}, 65, b.Text("IDS_LIST_NOT_TEXT")},
        {{"import", b.folder.File("missing.csv"), out}, 66, "missing.csv"},
        {{"import", notList, out, "--base", b.folder.File("missing.pgm")}, 66, "missing.pgm"},
        {{"import", notList, out, "--base", notList}, 65, "not a data file"},
        {{"import", notList}, 64, "expects 2"},
        {{"import", notList, out, "--base"}, 64, "--base needs a value"},
        {{"import", notList, out, "--replace"}, 64, "unknown option --replace"},
        {{"export", b.data}, 64, "expects 2"},
        {{"export", notList, out}, 65, "not a data file"},
        {{"export", b.data, b.folder.File("no/such/dir/list.csv")}, 73, "no/such/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        CliResult r = b.Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        EXPECT_EQ(ReadText(out), "keep me");
    }
    // An output folder that cannot be written to (root writes anyway).
    const std::string list = b.folder.File("list.csv");
    WriteText(list, std::string(Header) + "1,A,146.52,,,,,,FM,High\n");
    // Mode 0500 lets the owner list and enter the folder but not create files in it, so opening
    // the output must fail. The list itself is good, which leaves the folder as the only cause of
    // the 73.
    ASSERT_EQ(::mkdir(b.folder.File("ro").c_str(), 0500), 0);
    CliResult r = b.Run({"import", list, b.folder.File("ro/out.pgm")});
    if (::geteuid() != 0) {
        EXPECT_EQ(r.status, 73) << r.err;
    }
}

// Locked channels keep their bytes in both modes: a row aimed at one is refused, and a Replace
// does not empty it. Channel 100 covers the first rule, as the list names it, and channel 101 the
// second, as the list does not.
TEST(CliList, ImportNeverChangesALockedChannel)
{
    ListBench b;
    {
        // Channels 100 and 101 in use in the base.
        CVaroDoc doc;
        ScriptedPrompts prompts;
        ASSERT_TRUE(doc.OpenFile(b.data, prompts));
        for (int n : {100, 101}) {
            doc.Record(n).SetRxFreq(Frequency::Typed("146.50000").OnGrid(doc.Limits()));
            SetTransmit(doc.Record(n), 14650000, 14650000);
            EncodeNameChars("KEEP" + std::to_string(n), ChannelNameSize, ChannelNameBytes(doc.Image(), n));
        }
        // Has to come before SaveFile: it brings the empty-channel map into line with the two
        // channels just filled, so that the saved base counts them as in use.
        doc.FixUpImage();
        ASSERT_TRUE(doc.SaveFile(b.data, prompts));
    }
    // This setting is what locks the channels from 100 up; elsewhere in these tests, without it, a
    // list is stored as far as channel 128. It must be written before the tool runs.
    ProfileWriteString("setup", "channel", "0", g_settingsPath);
    const std::string csv = b.folder.File("list.csv"), out = b.folder.File("out.pgm");
    WriteText(csv, std::string(Header) + "2,NEW,146.52,,,,,,FM,High\n100,OVER,146.54,,,,,,FM,High\n");
    // Read after the setup above has been saved, so the comparison below includes channels 100 and
    // 101 as filled there.
    const std::vector<uint8_t> base = b.Image(b.data);
    struct Case {
        bool merge;
        std::vector<std::string> names;  // channels 1, 2, 3 after
        const char* emptied;             // "" when the summary does not say
    } cases[] = {{true, {"CALL", "NEW", "UHF"}, ""}, {false, {"", "NEW", ""}, "IDS_LIST_EMPTIED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge ? "merge" : "replace");
        std::vector<std::string> args = {"import", csv, out, "--base", b.data};
        if (c.merge) args.push_back("--merge");
        // Without this, the second pass could find the first pass's file and pass on it even if
        // its own import wrote nothing.
        std::remove(out.c_str());
        CliResult r = b.Run(args);
        EXPECT_EQ(r.status, 65) << r.err;  // a row was left out
        EXPECT_NE(r.err.find("Line 3, Location \"100\": " + b.Text("IDS_LIST_LEFT_OUT") + " " +
                             b.Text("IDS_LIST_CHANNEL_LOCKED")),
                  std::string::npos)
            << r.err;
        const std::vector<uint8_t> img = b.Image(out);
        ASSERT_EQ(img.size(), size_t(ImageSize));
        EXPECT_EQ(std::vector<std::string>({b.Name(img, 1), b.Name(img, 2), b.Name(img, 3)}), c.names);
        // Runs to the last channel, so the locked channels that are empty in the base are checked
        // too: they must stay empty, and here all 16 bytes of a record count.
        for (int n = 100; n <= ChannelCount; ++n) {
            EXPECT_EQ(std::memcmp(img.data() + n * RecordSize, base.data() + n * RecordSize, RecordSize), 0)
                << n;
            EXPECT_EQ(b.Name(img, n), b.Name(base, n)) << n;
        }
        EXPECT_EQ(b.Name(img, 101), "KEEP101");
        // Only the Replace pass gets here. Channels 1 and 3 are emptied, which makes 2; channel 2
        // is overwritten and does not count. The kept figure is 1 although 100 and 101 both stay:
        // 100 already has its own left-out line.
        if (*c.emptied) {
            std::string emptied = b.Text(c.emptied), kept = b.Text("IDS_LIST_KEPT_LOCKED");
            EXPECT_NE(r.err.find(emptied.replace(emptied.find("%1"), 2, "2")), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(kept.replace(kept.find("%1"), 2, "1")), std::string::npos) << r.err;
        }
    }
}

// A Replace says how many channels it emptied; a list without rows would empty
// them all, so Replace refuses it and writes nothing, while --merge of it succeeds
// and changes nothing.
TEST(CliList, ReplaceSaysWhatItEmptiedAndRefusesAListWithoutRows)
{
    ListBench b;
    const std::string out = b.folder.File("out.pgm"), empty = b.folder.File("empty.csv"),
                      one = b.folder.File("one.csv");
    // An empty line, a line of bare commas and a line with only a line end: none of them counts as
    // a row, so this list is empty despite its length.
    WriteText(empty, std::string(Header) + "\n,,,\r\n\n");
    WriteText(one, std::string(Header) + "2,NEW,146.52,,,,,,FM,High\n");
    // The language text holds %1 where the number goes. With the one-row list, channels 1 and 3 of
    // the base are emptied, hence "2".
    std::string emptiedTwo = b.Text("IDS_LIST_EMPTIED");
    emptiedTwo.replace(emptiedTwo.find("%1"), 2, "2");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errPart;  // "" = stderr empty
        bool written;
    } cases[] = {
        {{"import", empty, out, "--base", b.data}, 65, b.Text("IDS_LIST_NO_ROWS_REPLACE"), false},
        {{"import", empty, out}, 65, b.Text("IDS_LIST_NO_ROWS_REPLACE"), false},
        {{"import", empty, out, "--base", b.data, "--merge"}, 0, "", true},
        {{"import", one, out, "--base", b.data}, 0, emptiedTwo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + (c.args.size() > 5 ? " merge" : ""));
        // Renewed for each case, since a case that succeeds leaves an image here and the next
        // refusal could no longer be recognised by the old text.
        WriteText(out, "keep me");
        CliResult r = b.Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.errPart.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        }
        if (!c.written) {
            EXPECT_EQ(ReadText(out), "keep me");
            continue;
        }
        const std::vector<uint8_t> img = b.Image(out);
        ASSERT_EQ(img.size(), size_t(ImageSize));
        if (c.args.back() == "--merge") {
            // The whole image is compared, not just the channels: merging no rows must give back
            // the base byte for byte.
            EXPECT_EQ(img, b.Image(b.data));
        }
    }
}

// --from N stores a list's rows in list order from channel N, whatever their
// Location: a list of three bands numbered to 301 keeps every usable row.
TEST(CliList, ImportInListOrderPlacesEveryUsableRow)
{
    ListBench b;
    const std::string csv = b.folder.File("bands.csv"), out = b.folder.File("out.pgm");
    // Only 201 and 301 lie beyond the last channel, 128. The AM row is unusable in either order,
    // and it sits in the middle so that the list-order import shows whether a refused row uses up
    // a channel.
    WriteText(csv, std::string(Header) + "1,V1,146.52,,,,,,FM,High\n"
                                         "2,V2,146.54,,,,,,FM,High\n"
                                         "101,U1,435.00,,,,,,FM,High\n"
                                         "102,BAD,435.10,,,,,,AM,High\n"
                                         "201,U2,436.00,,,,,,FM,High\n"
                                         "301,U3,437.00,,,,,,FM,High\n");
    // By Location the rows past 128 are lost, and the report says list order would place them.
    CliResult r = b.Run({"import", csv, out});
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find(b.Text("IDS_LIST_SUGGEST_LIST_ORDER")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(b.Text("IDS_CLI_LIST_ORDER")), std::string::npos) << r.err;

    r = b.Run({"import", csv, out, "--base", b.data, "--from", "10"});
    EXPECT_EQ(r.status, 65) << r.err;  // the AM row is left out
    EXPECT_EQ(r.err.find(b.Text("IDS_CLI_LIST_ORDER")), std::string::npos) << "said in list order: " << r.err;
    std::vector<uint8_t> img = b.Image(out);
    ASSERT_EQ(img.size(), size_t(ImageSize));
    std::vector<std::string> names;
    // It does not: from 10 the rows go V1 10, V2 11, U1 12, U2 13, U3 14, with no gap where BAD
    // was, and 15 stays empty.
    for (int n = 10; n <= 15; ++n)
        names.push_back(b.Name(img, n));
    EXPECT_EQ(names, (std::vector<std::string>{"V1", "V2", "U1", "U2", "U3", ""}));
    EXPECT_EQ(img[1 * 16 + 3], 0xFF);  // Replace: channel 1 of the base emptied
    EXPECT_NE(r.err.find("Line 5, Location \"102\": " + b.Text("IDS_LIST_LEFT_OUT")), std::string::npos)
        << r.err;

    // Near the end: what finds no free channel is reported; with --merge the base stays.
    r = b.Run({"import", csv, out, "--base", b.data, "--from", "126", "--merge"});
    EXPECT_EQ(r.status, 65);
    img = b.Image(out);
    EXPECT_EQ(b.Name(img, 1), "CALL");
    EXPECT_EQ(b.Name(img, 128), "U1");
    EXPECT_NE(r.err.find("Location \"301\": " + b.Text("IDS_LIST_LEFT_OUT") + " " +
                         b.Text("IDS_LIST_NO_CHANNEL_LEFT")),
              std::string::npos)
        << r.err;

    // The start must be a number from 1 to 128: one value just below, one just above, one not a
    // number and one empty. All are usage errors, found before the output is touched.
    for (const char* bad : {"0", "129", "x", ""}) {
        SCOPED_TRACE(bad);
        WriteText(out, "keep me");
        r = b.Run({"import", csv, out, "--from", bad});
        EXPECT_EQ(r.status, 64) << r.err;
        EXPECT_EQ(ReadText(out), "keep me");
    }
    WriteText(b.folder.File("c.yaml"), "qx741_configuration: 1\n");
    // --from applies to lists only. With a configuration file it is refused as wrong usage rather
    // than silently ignored.
    r = b.Run({"import", b.folder.File("c.yaml"), out, "--from", "5"});
    EXPECT_EQ(r.status, 64) << r.err;
    EXPECT_EQ(ReadText(out), "keep me");
}

// Fault fixed: export and import wrote over their own input (export self.pgm self.pgm
// left a CSV where the only data file was) and over data files, and put data files
// under text names. Such an output is refused before anything is read or written.
TEST(CliList, AnOutputThatWouldDestroyAnInputOrADataFileIsRefused)
{
    ListBench b;
    const std::string list = b.folder.File("list.csv"), conf = b.folder.File("conf.yaml");
    ASSERT_EQ(b.Run({"export", b.data, list}).status, 0);
    ASSERT_EQ(b.Run({"export", b.data, conf}).status, 0);
    const std::string copy = b.folder.File("copy.pgm"), textOld = b.folder.File("old.csv");
    const std::string dataAsText = b.folder.File("data.yaml");  // a data file named as text
    WriteBytes(copy, ReadBytes(b.data));
    WriteBytes(dataAsText, ReadBytes(b.data));
    WriteText(textOld, "an old list\n");
    // Three ways to reach an input under another name. The first link has an absolute target and
    // the second a relative one, which is resolved from the folder holding the link. The hard link
    // has no target at all, so comparing resolved paths would miss it; only the identity of the
    // file gives it away.
    ASSERT_EQ(symlink(b.data.c_str(), b.folder.File("link.csv").c_str()), 0);
    ASSERT_EQ(symlink("list.csv", b.folder.File("listlink.pgm").c_str()), 0);
    ASSERT_EQ(link(conf.c_str(), b.folder.File("hard.pgm").c_str()), 0);
    const std::string dot = b.folder.Path() + "/./";
    const std::vector<std::string> files = {b.data, list, conf, copy, textOld, dataAsText};
    // Taken once all the files are in place. Every refused case is checked against these bytes,
    // for all six files and not just the one it names.
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& f : files)
        before.push_back(ReadBytes(f));

    // Order matters: the refused cases come first, because the written ones at the end change
    // copy, textOld and the data file, and the snapshots no longer fit after that. A new refused
    // case belongs above them. No radio is started in this test, so the 73 for read also shows
    // that the name is judged before the port is used.
    const struct Case {
        std::vector<std::string> args;
        const char* why;  // in the message; nullptr: written
    } cases[] = {
        {{"export", b.data, b.data}, "is the input"},
        {{"export", b.data, dot + "radio.pgm"}, "is the input"},
        {{"export", b.data, b.folder.File("link.csv")}, "is the input"},
        {{"export", b.data, copy}, "is a data file"},
        {{"export", b.data, dataAsText}, "is a data file"},
        {{"import", list, list}, "is the input"},
        {{"import", list, b.folder.File("listlink.pgm")}, "is the input"},
        {{"import", conf, conf}, "is the input"},
        {{"import", conf, b.folder.File("hard.pgm")}, "is the input"},
        {{"import", conf, b.folder.File("out.yaml")}, "under a .yaml name"},
        {{"import", list, b.folder.File("out.YML")}, "under a .yml name"},
        {{"import", conf, b.folder.File("out.csv")}, "under a .csv name"},
        {{"--port", "3", "read", b.folder.File("radio.csv")}, "under a .csv name"},
        {{"import", list, "-"}, "not written to standard output"},
        // Replaced as ever: an older text by text, a data file by a data file (the
        // base that is updated among them), a new name.
        {{"export", b.data, textOld}, nullptr},
        {{"import", list, copy}, nullptr},
        {{"import", list, b.data, "--base", b.data, "--merge"}, nullptr},
        {{"import", conf, b.folder.File("new.pgm")}, nullptr},
    };
    for (const Case& c : cases) {
        // The output is the third argument, except where --port and its value come first and move
        // it to the fourth.
        const std::string& out = c.args[0] == "--port" ? c.args[3] : c.args[2];
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + out);
        const CliResult r = b.Run(c.args);
        if (c.why) {
            EXPECT_EQ(r.status, 73) << r.err;
            EXPECT_EQ(r.err.rfind("qx741-cli: " + out + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ(ReadBytes(files[i]), before[i]) << files[i];
            // These names did not exist before the run, so they are not among the snapshots; the
            // check is that no file has appeared.
            if (std::strstr(c.why, "under a")) {
                EXPECT_NE(access(out.c_str(), F_OK), 0) << "no data file under a text name";
            }
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
        }
    }
    // Both are exports of the same data file, and the case that wrote textOld ran before the one
    // that imports into that file, so the texts must be equal.
    EXPECT_EQ(ReadText(textOld), ReadText(list)) << "the older text was replaced";
    EXPECT_EQ(b.Image(copy).size(), size_t(ImageSize));
}

// qx741-cli stock lists the shipped stock lists; import --stock NAME OUT stores one
// as any list is stored, and says which channels receive only.
TEST(CliList, StockListsAreListedAndImported)
{
    ListBench b;
    // In alphabetical order, because the lines of the listing are compared with these names one by
    // one further down.
    const std::vector<std::string> names = {"amateur-calling", "frs",   "marine-vhf", "murs",
                                            "noaa-weather",    "pmr446"};
    // Without a stock folder there is nothing to list.
    CliResult r = b.Run({"stock"});
    EXPECT_EQ(r.status, 66) << r.out;
    // The tool looks for the lists in a folder named stock inside the fixture's folder; the real
    // lists are copied in, so the test fails if a shipped list stops being importable as expected.
    ASSERT_EQ(mkdir(b.folder.File("stock").c_str(), 0700), 0);
    for (const std::string& n : names)
        WriteBytes(b.folder.File("stock/" + n + ".csv"),
                   ReadBytes(std::string(VARO_RES_DIR) + "/stock/" + n + ".csv"));

    r = b.Run({"stock"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    // Collects only lines that end in a newline, so a last line without one would show up as a
    // wrong count.
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), names.size()) << r.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The space after the name makes the match exact; a longer name that merely begins the
        // same would fail.
        EXPECT_EQ(lines[i].rfind(names[i] + " ", 0), 0u) << lines[i];
        const bool receiveOnly = names[i] == "noaa-weather" || names[i] == "marine-vhf";
        EXPECT_EQ(lines[i].find("transmit off") != std::string::npos, receiveOnly) << lines[i];
    }

    const std::string weather = b.folder.File("weather.pgm");
    r = b.Run({"import", "--stock", "noaa-weather", weather});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("7 channels stored with transmit off"), std::string::npos) << r.err;
    std::vector<uint8_t> image = b.Image(weather);
    ASSERT_EQ(image.size(), size_t(ImageSize));
    for (int n = 1; n <= 7; ++n) {
        EXPECT_TRUE(ChannelRecord(image.data(), n).NoTransmit()) << n;
        EXPECT_EQ(b.Name(image, n), "WX" + std::to_string(n));
    }
    // The list has seven rows, so the first channel after them must be free.
    EXPECT_FALSE(ChannelInUse(image.data(), 8));

    // In list order from channel 20, over a base: the base's channels stay.
    const std::string pmr = b.folder.File("pmr.pgm");
    // The name is given in capitals although the file is pmr446.csv, so stock names match whatever
    // their case.
    r = b.Run({"import", "--stock", "PMR446", pmr, "--base", b.data, "--merge", "--from", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("transmit off"), std::string::npos) << r.err;
    image = b.Image(pmr);
    EXPECT_EQ(b.Name(image, 1), "CALL");
    EXPECT_EQ(b.Name(image, 20), "PMR1");
    // Sixteen rows from channel 20 end at 20 + 15 = 35. PMR446 channels are 12.5 kHz apart from
    // 446.00625 MHz, so the sixteenth is 446.00625 + 15 * 0.0125 = 446.19375, which needs all five
    // decimals.
    EXPECT_EQ(b.Name(image, 35), "PMR16");
    EXPECT_EQ(ChannelRecord(image.data(), 35).RxFreqText(), "446.19375");

    // An unknown name says which there are, and writes nothing; no output is usage.
    const std::string none = b.folder.File("none.pgm");
    r = b.Run({"import", "--stock", "cb27", none});
    EXPECT_EQ(r.status, 66);
    EXPECT_NE(r.err.find("pmr446"), std::string::npos) << r.err;
    EXPECT_NE(access(none.c_str(), F_OK), 0);
    // With --stock the list is not an operand, so the one operand still required is the output;
    // leaving it out is wrong usage, not a missing input.
    EXPECT_EQ(b.Run({"import", "--stock", "frs"}).status, 64);
    EXPECT_EQ(b.Run({"stock", "extra"}).status, 64);
}
