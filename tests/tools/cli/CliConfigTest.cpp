// qx741-cli and the configuration file: export and import by extension, every problem
// on stderr as FILE:LINE:COLUMN with nothing written, a configuration wherever a data
// file is read (show, diff, write to a virtual radio), and write --ports --each.
#include "channels/ChannelEdit.h"
#include "config/Lang.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListRow.h"
#include "support/CliFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/SimHelper.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using namespace varo;

namespace {

// A final newline adds no empty entry, so the size is the number of lines printed and can be
// compared exactly.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Channels 1-3 in use; channel 2 with a switch the list columns do not carry.
void ThreeChannels(CVaroDoc& doc)
{
    const char* rx[] = {"145.500", "146.000", "435.000"};
    const char* tx[] = {"145.500", "145.400", ""};
    const char* names[] = {"CALL", "RPT", "UHF"};
    for (int n = 1; n <= 3; ++n) {
        // An empty transmit entry is passed as -1, which the export later shows as tx: off for
        // channel 3.
        StoreListFrequencies(doc.Image(), n, int32_t(Frequency::Typed(rx[n - 1]).Count()),
                             *tx[n - 1] ? int32_t(Frequency::Typed(tx[n - 1]).Count()) : -1);
        StoreListName(doc.Image(), n, names[n - 1]);
    }
    doc.Record(2).SetBcl(1);
}

// The tool's fixture with a data file of three channels, blank radios when started,
// a private backup folder and the C locale.
struct ConfigBench : CliFixture {
    // As a member initializer this runs before the constructor body, so the data file is made
    // before the backup folder and the language are set.
    std::string data = DataFile("radio.pgm", ThreeChannels);

    ConfigBench()
    {
        // Every byte of a radio's starting memory is 0xFF, so a test can tell an untouched radio
        // by comparing the whole of it.
        radio.assign(ImageSize, 0xFF);
        UsePrivateBackups();
        options.lang = "C";
    }
    void StartRadios(int count)
    {
        // One argument list per radio: count empty lists start count radios without extra
        // arguments.
        CliFixture::StartRadios(std::vector<std::vector<std::string>>(size_t(count)));
    }
    std::vector<uint8_t> Memory(int i) { return CliFixture::Memory(size_t(i)); }
    static std::vector<uint8_t> Image(const std::string& path) { return ImageOf(path); }
};

}  // namespace

TEST(CliConfig, TheExtensionChoosesWhatExportWrites)
{
    ConfigBench b;
    // The third argument is the destination in each case, which the loop relies on to find the
    // text. The .YML case shows that the extension is matched without regard to case, and the last
    // one that --yaml chooses the format when standard output has no extension.
    const struct {
        std::vector<std::string> args;
        const char* begins;
    } cases[] = {
        {{"export", b.data, b.folder.File("all.yaml")}, "# qx741 configuration"},
        {{"export", b.data, b.folder.File("all.YML")}, "# qx741 configuration"},
        {{"export", b.data, b.folder.File("list.csv")}, "Location,Name,Frequency"},
        {{"export", b.data, "-"}, "Location,Name,Frequency"},
        {{"export", b.data, "-", "--yaml"}, "# qx741 configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const CliResult r = b.Run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string text = c.args[2] == "-" ? r.out : ReadText(c.args[2]);
        // rfind with position 0 can match at the very start alone, so this tests how the text
        // begins, not whether the words occur somewhere.
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text.substr(0, 80);
    }
    const std::string yaml = ReadText(b.folder.File("all.yaml"));
    // The bcl: on comes from the switch set in ThreeChannels, so this row shows that YAML carries
    // what the list columns leave out.
    EXPECT_NE(
        yaml.find("\n  2: {rx: 146.00000, tx: 145.40000, rx_tone: off, tx_tone: off, power: high, bcl: on,"),
        std::string::npos)
        << yaml;
    EXPECT_NE(yaml.find("\n  3: {rx: 435.00000, tx: off,"), std::string::npos);
}

TEST(CliConfig, ExportThenImportOntoTheSameBaseChangesNoByte)
{
    ConfigBench b;
    const std::string yaml = b.folder.File("all.yaml"), out = b.folder.File("out.pgm");
    ASSERT_EQ(b.Run({"export", b.data, yaml}).status, 0);
    // The base supplies the bytes the configuration does not describe. Without it the comparison
    // of the whole file below would also depend on what a new document contains.
    const CliResult r = b.Run({"import", yaml, out, "--base", b.data});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(out), ReadBytes(b.data));
    // And read back, the same text.
    ASSERT_EQ(b.Run({"export", out, b.folder.File("again.yaml")}).status, 0);
    EXPECT_EQ(ReadText(b.folder.File("again.yaml")), ReadText(yaml));
}

TEST(CliConfig, EveryProblemIsOnStderrByLineAndColumnAndNothingIsWritten)
{
    ConfigBench b;
    const std::string yaml = b.folder.File("bad.yaml"), out = b.folder.File("out.pgm");
    WriteText(yaml, "qx741_configuration: 1\n"
                    "channels:\n"
                    "  1: {rx: 99.5}\n"
                    "  2: {rx: 145.5, colour: red}\n"
                    "  2: {rx: 145.6}\n"
                    "settings:\n"
                    "  squelch_level: 12\n");
    // The old content shows that a refused import neither empties nor replaces an output that
    // already exists.
    WriteText(out, "old");
    // The first list names its type because the loop cannot deduce one from nested braces alone.
    // No radio is started, so write has to stop at the configuration to give the same lines as the
    // other commands.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"import", yaml, out},
                                                 {"import", yaml, out, "--base", b.data},
                                                 {"show", yaml},
                                                 {"diff", b.data, yaml},
                                                 {"write", yaml}}) {
        SCOPED_TRACE(args[0]);
        const CliResult r = b.Run(args);
        EXPECT_EQ(r.status, 65);
        const std::vector<std::string> lines = Lines(r.err);
        // Four problems and the closing line: reading goes on after the first problem, so one run
        // reports them all.
        ASSERT_EQ(lines.size(), 5u) << r.err;
        EXPECT_EQ(lines[0].rfind(yaml + ":3:11: channels.1.rx: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind(yaml + ":4:18: channels.2.colour: unknown key", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind(yaml + ":5:3: channels.2: the key was already given on line 4", 0), 0u)
            << lines[2];
        EXPECT_EQ(lines[3].rfind(yaml + ":7:18: settings.squelch_level: value not allowed: \"12\"", 0), 0u)
            << lines[3];
        EXPECT_EQ(lines[4], "qx741-cli: " + yaml + ": nothing was written");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadText(out), "old");
    }
}

TEST(CliConfig, ImportNotesChangedValuesAndKeepsWhatTheFileDoesNotName)
{
    ConfigBench b;
    const std::string yaml = b.folder.File("part.yaml");
    // Both values of channel 5 can be stored after an adjustment, so they bring notes and status 0
    // instead of a refusal. The name is cut to eight characters and put in capitals: longername
    // becomes LONGERNA.
    WriteText(yaml, "qx741_configuration: 1\n"
                    "channels:\n"
                    "  5: {rx: 145.0031, name: longername}\n"
                    "power_on_name: HI\n");
    // Channel 2 is in use in the base but not named in the configuration. A base alone does not
    // keep it, since the channels section stands for the whole list; --merge does.
    const struct {
        std::vector<std::string> extra;
        bool keepsChannels;
    } cases[] = {{{}, false}, {{"--base", b.data}, false}, {{"--base", b.data, "--merge"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.size());
        const std::string out = b.folder.File("out.pgm");
        std::vector<std::string> args = {"import", yaml, out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = b.Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.err);
        // Exactly two lines: an import with notes prints no closing "nothing was written".
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0],
                  yaml + ":3:11: note: channels.5.rx: moved onto the grid, stored as \"145.00500\"");
        EXPECT_EQ(lines[1], yaml + ":3:27: note: channels.5.name: name cut to the length of the field, "
                                   "stored as \"LONGERNA\"");
        // The output name is the same in all three cases, so each import writes over the file of
        // the one before.
        const std::vector<uint8_t> image = b.Image(out);
        ASSERT_EQ(image.size(), size_t(ImageSize));
        EXPECT_EQ(ChannelInUse(image.data(), 2), c.keepsChannels);
        EXPECT_TRUE(ChannelInUse(image.data(), 5));
        EXPECT_EQ(DecodeNameChars(image.data() + PowerOnNameOffset, PowerOnNameSize), "HI");
        // The save's fix-up ran: the empty-channel map tells which channels are in use.
        EXPECT_EQ(image[ChannelEmptyMapOffset] & 0x10, 0);
    }
}

TEST(CliConfig, AConfigurationStandsWhereADataFileIsRead)
{
    ConfigBench b;
    const std::string yaml = b.folder.File("all.yaml"), fromYaml = b.folder.File("from.pgm");
    ASSERT_EQ(b.Run({"export", b.data, yaml}).status, 0);
    // There is no base here, so the data file and the commands given the configuration itself both
    // start from a new document and can be compared.
    ASSERT_EQ(b.Run({"import", yaml, fromYaml}).status, 0);

    CliResult shown = b.Run({"show", yaml}), shownPgm = b.Run({"show", fromYaml});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The comparison starts at the first newline, so the heading lines of the two outputs may
    // differ.
    EXPECT_EQ(shown.out.substr(shown.out.find('\n')), shownPgm.out.substr(shownPgm.out.find('\n')));

    // Like the usual diff, the command ends with 0 for equal contents and, as checked further
    // down, with 1 for a difference.
    CliResult same = b.Run({"diff", fromYaml, yaml});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    WriteText(b.folder.File("other.yaml"), "qx741_configuration: 1\nsettings: {squelch_level: 8}\n");
    CliResult differs = b.Run({"diff", fromYaml, b.folder.File("other.yaml")});
    EXPECT_EQ(differs.status, 1);
    // Leaving out the first letter lets the search match both "Squelch" and "squelch".
    EXPECT_NE(differs.out.find("quelch"), std::string::npos) << differs.out;

    // Written to a virtual radio over its pseudo-terminal: the radio holds what the
    // data file made from the configuration holds.
    b.StartRadios(1);
    CliResult written = b.Run({"write", yaml, "--verify"});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::vector<uint8_t> memory = b.Memory(0), image = b.Image(fromYaml);
    ASSERT_EQ(memory.size(), size_t(ImageSize));
    // The comparison stops at NormalWriteEnd; what the radio holds beyond it is not checked here.
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + NormalWriteEnd, image.begin()));
}

TEST(CliConfig, EachRadioOfAFleetGetsItsOwnRow)
{
    ConfigBench b;
    b.StartRadios(2);
    const std::string units = b.folder.File("units.csv");
    // The table mixes forms on purpose: a port may be COM3 or plain 4, and lines may end in CR LF.
    // The empty cells in the second row mean that the value of the data file stands.
    WriteText(units, "Port,power_on_name,channels.1.name,settings.squelch_level\r\n"
                     "COM3,UNIT1,ALPHA,3\r\n"
                     "4,UNIT2,,\r\n");
    const CliResult r = b.Run({"write", b.data, "--ports", "3,4", "--each", units, "--verify"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // A result line names the cells that were filled in, so COM4 below lists its power-on name
    // alone.
    EXPECT_EQ(lines[0], "COM3 " + b.Radio(0).Device() +
                            ": written and verified (power_on_name=UNIT1, channels.1.name=ALPHA, "
                            "settings.squelch_level=3)");
    EXPECT_EQ(lines[1], "COM4 " + b.Radio(1).Device() + ": written and verified (power_on_name=UNIT2)");
    const std::vector<uint8_t> file = b.Image(b.data);
    // The second radio is expected to hold CALL, the name ThreeChannels gave channel 1, and the
    // squelch level of the file, as its cells for both were empty. The cast is needed because
    // Settings takes a pointer to writable bytes; here it is used for reading.
    const struct {
        const char* powerOn;
        const char* name;
        int squelch;
    } want[] = {{"UNIT1", "ALPHA", 3},
                {"UNIT2", "CALL", Settings(const_cast<uint8_t*>(file.data())).SquelchLevel()}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> memory = b.Memory(i);
        ASSERT_EQ(memory.size(), size_t(ImageSize));
        EXPECT_EQ(DecodeNameChars(memory.data() + PowerOnNameOffset, PowerOnNameSize), want[i].powerOn);
        EXPECT_EQ(DecodeNameChars(ChannelNameBytes(memory.data(), 1), ChannelNameSize), want[i].name);
        EXPECT_EQ(Settings(memory.data()).SquelchLevel(), want[i].squelch);
        // Everything the row does not name is the file's.
        EXPECT_TRUE(std::equal(memory.begin() + 0x10, memory.begin() + 0x40, file.begin() + 0x10));
    }
}

// Fault fixed: the result lines repeated the cells as written ("A,B") where the radio
// got what the rules made of them ("AB"). They name the value stored, in the words
// an export uses.
TEST(CliConfig, FleetResultLinesNameTheValuesStored)
{
    ConfigBench b;
    b.StartRadios(2);
    const std::string units = b.folder.File("units.csv");
    // The quotes make A,B one cell, and the comma is dropped when it is stored. The long names are
    // cut to their fields: TOOLONGNAME to the six characters TOOLON, averylongname to the eight of
    // AVERYLON.
    WriteText(units, "Port,power_on_name,channels.1.rx,channels.2.name\n"
                     "3,\"A,B\",145.5031,\n"
                     "4,TOOLONGNAME,,averylongname\n");
    // The option --verify is not given, yet the lines expected below say verified: a fleet write
    // checks its radios either way.
    const CliResult r = b.Run({"write", b.data, "--ports", "3,4", "--each", units});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "COM3 " + b.Radio(0).Device() +
                            ": written and verified (power_on_name=AB, channels.1.rx=145.50500)");
    EXPECT_EQ(lines[1], "COM4 " + b.Radio(1).Device() +
                            ": written and verified (power_on_name=TOOLON, channels.2.name=AVERYLON)");
    // The notes said so too, by cell.
    EXPECT_NE(r.err.find(units + ":2:2: note: power_on_name: "), std::string::npos) << r.err;
    // Memory returns a copy that lives until the end of this statement, so its pointer may be used
    // here but not kept for later.
    EXPECT_EQ(DecodeNameChars(b.Memory(0).data() + PowerOnNameOffset, PowerOnNameSize), "AB");
}

TEST(CliConfig, AFleetTableWithAProblemWritesNoRadio)
{
    const struct {
        const char* table;
        const char* problem;
    } cases[] = {
        {"Port,power_on_name\n3,ONE\n4,TWO\n9,NINE\n",
         ":4:1: Port: a row for a port that is not in the list: COM9"},
        {"Port,power_on_name\n3,ONE\n", ":1:1: Port: no row for port COM4"},
        {"Port,power_on_name\n3,ONE\n4,TWO\n3,THREE\n", ":4:1: Port: the key was already given on line 2"},
        {"Port,settings.squelch_level\n3,12\n4,1\n",
         ":2:2: settings.squelch_level: value not allowed: \"12\""},
        {"Port,channels.9.rx\n3,99.0\n4,145.5\n", ":2:2: channels.9.rx: frequency outside the band"},
        {"Port,colour\n3,red\n4,blue\n", ":2:2: colour: unknown key"},
        // Fault fixed: the version key passed as a value, and a cell past the header
        // was dropped without a word.
        {"Port,qx741_configuration\n3,1\n4,1\n",
         ":1:2: qx741_configuration: not a value of a radio: the version of the file format"},
        {"Port,power_on_name\n3,ONE\n4,TWO,EXTRA\n",
         ":3:3: a cell beyond the columns of the header row: \"EXTRA\""},
        {"power_on_name\nONE\n", ":1:1: Port: no port number in column Port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // A new bench for each case gives blank radios again, so a write in one case could not
        // hide in the next.
        ConfigBench b;
        b.StartRadios(2);
        const std::string units = b.folder.File("units.csv");
        WriteText(units, c.table);
        // The range 3-4 names the same two ports as the list 3,4 in the tests above.
        const CliResult r = b.Run({"write", b.data, "--ports", "3-4", "--each", units});
        EXPECT_EQ(r.status, 65);
        EXPECT_NE(r.err.find(units + c.problem), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(units + ": nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Both radios are checked, also where one row is in order: with squelch levels 12 and 1,
        // COM4 could be written but must not be. The table has to pass as a whole before the first
        // radio is touched.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(b.Memory(i), std::vector<uint8_t>(ImageSize, 0xFF));
    }
}

// A data file with empty VFOs (erased receive fields, as an unwritten radio holds):
// its export says rx: off, and that file is shown, exported and imported as any other.
TEST(CliConfig, AnExportOfEmptyVfosIsReadWhereverAConfigurationIs)
{
    ConfigBench b;
    const std::string empty = b.folder.File("empty.pgm"), yaml = b.folder.File("empty.yaml");
    {
        // The block ends the document's life before the tool runs, so the tool works from the
        // saved file alone.
        CVaroDoc doc;
        ScriptedPrompts prompts;
        ASSERT_TRUE(doc.OpenFile(b.data, prompts));
        // Whole records are erased directly in the image, which leaves both VFOs without a
        // frequency.
        for (int r : {VfoF1Record, VfoF2Record})
            std::memset(doc.Image() + RecordSize * r, 0xFF, RecordSize);
        ASSERT_TRUE(doc.SaveFile(empty, prompts));
    }
    ASSERT_EQ(b.Run({"export", empty, yaml}).status, 0);
    const std::string text = ReadText(yaml);
    EXPECT_NE(text.find("  f1:\n    rx: off\n    tx: off\n"), std::string::npos) << text;

    const CliResult shown = b.Run({"show", yaml});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    // A configuration is also a valid source for export. Getting the same text back shows that rx:
    // off survives being read and written again.
    const CliResult again = b.Run({"export", yaml, b.folder.File("again.yaml")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadText(b.folder.File("again.yaml")), text);
    // The empty second list is the import without a base. It selects the trace text and decides
    // below whether whole files are compared.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--base", empty}, {}}) {
        SCOPED_TRACE(extra.empty() ? "new document" : "onto the data file");
        const std::string out = b.folder.File("out.pgm");
        std::vector<std::string> args = {"import", yaml, out};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliResult r = b.Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The whole file can match only when the erased file is the base; a new document brings
        // its own bytes for whatever the export does not describe.
        if (!extra.empty()) {
            EXPECT_EQ(ReadBytes(out), ReadBytes(empty));
        }
        const std::vector<uint8_t> image = b.Image(out);
        ASSERT_EQ(image.size(), size_t(ImageSize));
        // This holds in both cases: the fourth byte of each VFO record is still erased, so rx: off
        // was not stored as a frequency.
        for (int r2 : {VfoF1Record, VfoF2Record})
            EXPECT_EQ(image[size_t(RecordSize * r2 + 3)], 0xFF);
    }
}

// A script that loads an export with a YAML 1.1 library and writes it back (keys
// sorted, every off a false): the import gives the same data file, byte for byte.
TEST(CliConfig, AFileRewrittenByAYamlLibraryImportsToTheSameBytes)
{
    ConfigBench b;
    const std::string yaml = b.folder.File("all.yaml"), rewritten = b.folder.File("py.yaml"),
                      out = b.folder.File("out.pgm");
    ASSERT_EQ(b.Run({"export", b.data, yaml}).status, 0);
    // The configuration path reaches Python as an argument and the shell redirects the output to
    // the second path. Both stand in single quotes, so a folder name with blanks works, but one
    // with a single quote would break the command.
    const std::string command =
        "python3 -c 'import sys, yaml; sys.stdout.write(yaml.dump(yaml.safe_load(open(sys.argv[1]))))' '" +
        yaml + "' > '" + rewritten + "'";
    // A missing interpreter or module gives a status other than 0 and fails the test here, with
    // the reason, instead of skipping it.
    ASSERT_EQ(std::system(command.c_str()), 0) << "the tests need python3 and its yaml module (python3-yaml)";
    const std::string text = ReadText(rewritten);
    // This guards the test itself: unless the library really turned off into false, the import
    // below would show nothing new.
    ASSERT_NE(text.find("rx_tone: false"), std::string::npos) << text;
    // The same base as in the plain round trip, so any difference in the bytes comes from the
    // rewriting.
    const CliResult r = b.Run({"import", rewritten, out, "--base", b.data});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(out), ReadBytes(b.data));
}

// A second document and the slips of syntax are named on stderr by the line where
// they began; nothing is written.
TEST(CliConfig, ASecondDocumentOrASlipOfSyntaxIsRefusedWithItsLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"qx741_configuration: 1\nsettings: {squelch_level: 3}\n---\nsettings: {squelch_level: 4}\n",
         ":3:1: a second YAML document begins on line 3; a configuration is one document"},
        {"qx741_configuration: 1\nchannels: {1: {rx: 145.5}\nsettings: {squelch_level: 4}\n",
         ":2:11: not YAML: the `{` opened at 2:11 is never closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigBench b;
        const std::string yaml = b.folder.File("two.yaml"), out = b.folder.File("out.pgm");
        WriteText(yaml, c.text);
        WriteText(out, "old");
        // The commands differ in what they would produce, a data file, a listing or a CSV, but
        // share the refusal, so the same checks serve all three.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"import", yaml, out},
                                                     {"show", yaml},
                                                     {"export", yaml, b.folder.File("x.csv")}}) {
            SCOPED_TRACE(args[0]);
            const CliResult r = b.Run(args);
            EXPECT_EQ(r.status, 65);
            const std::vector<std::string> lines = Lines(r.err);
            ASSERT_FALSE(lines.empty());
            // The first line alone is compared; further lines may follow it.
            EXPECT_EQ(lines[0], yaml + c.message);
            EXPECT_EQ(r.out, "");
        }
        // Checked after all three commands, though import is the one that was given this path.
        EXPECT_EQ(ReadText(out), "old");
    }
}
