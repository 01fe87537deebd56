// What the verbs of qx741-cli share: exit statuses, the parsed command line, prompts
// on stderr, loading an input file and running one transfer.
#pragma once

#include "config/UserPrompts.h"
#include "link/Protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class CVaroDoc;
class FrameTrace;
struct ChannelList;
struct ReadEntered;

namespace cli {

// Exit statuses besides 0 and the transfer states 1, 2, 5, 7 (BSD sysexits).
constexpr int ExitUsage = 64;
constexpr int ExitDataErr = 65;  // the input is not a data file (or not a list)
constexpr int ExitNoInput = 66;  // the input cannot be read
constexpr int ExitCantCreate = 73;
constexpr int ExitConfig = 78;  // no setting.ini in the program folder
constexpr int ExitInterrupted = 130;

// The options every verb understands, then what followed the verb: its operands and
// its own options, in the order given, for the verb to take apart.
struct Invocation {
    std::string program;  // argv[0]
    std::string folder;
    int port = 0;        // 0 = "com" from setting.ini
    std::string device;  // --port PATH: this device, without any mapping (then port is 0)
    std::string trace;   // --trace FILE: every frame on the cable into FILE
    std::string verb;
    std::vector<std::string> args;
};

// Whether a write reads the radio back: as "verify" in setting.ini says, or as
// --verify / --no-verify decide for this run.
enum class VerifyChoice { AsSet, Always, Never };
// The choice for this run; AsSet reads setting.ini (the program folder is set up).
bool VerifiesWrite(VerifyChoice choice);

// Flushes standard output; false when some of it could not be written (a full disk, a
// closed pipe), said once on stderr however often it is asked.
bool StandardOutputWritten();

// What a verb is about to write to a file of the user's choosing.
enum class OutputKind { DataFile, Text };
// Whether out may be written: not when it is one of the inputs itself (the same file
// however it is spelled, through links too), when text would replace an existing data
// file, or when a data file would get a .csv, .yaml or .yml name; any other existing
// file is replaced. 0, or ExitCantCreate after a message naming out.
int CheckOutputPath(const std::string& out, OutputKind kind, const std::vector<std::string>& inputs);

// Sets up the program folder (setting.ini, language files); each verb calls it once
// its arguments are known to be good, so a usage error needs no setting.ini.
// 0, or ExitConfig after a message.
int LoadProgramFolder(const Invocation& inv);

// Removes "--name" from args; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);
// Removes "--name VALUE" from args into value; false with a message on stderr when the
// value is missing (then *ok is false).
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value, bool& ok);
// After a verb took its options: exactly `count` operands and no unknown option left,
// else a message and false.
// The ports of --ports ("3,4,7-10"); ExitUsage after saying what is wrong, else 0.
int ReadPortList(const std::string& text, std::vector<int>& ports);
bool ExpectOperands(const Invocation& inv, const std::vector<std::string>& args, size_t count);

// Errors from the document (unreadable file, failed save) go to stderr.
class CliPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override;
    void Notify(const std::string& title, const std::string& textKey, PromptIcon icon,
                const std::string& suffix) override;
};

std::string FolderOf(const std::string& path);

// At most maxBytes of an input file; false after the message (the verb exits
// ExitNoInput).
bool ReadInputFile(const std::string& file, std::size_t maxBytes, std::vector<uint8_t>& bytes);

// Opens a data file into doc, or a configuration file (.yaml, .yml) as a new document
// with the file applied; 0, or the exit status after a message.
int LoadInput(const std::string& file, CVaroDoc& doc);
// Applies a configuration file to doc (onBase: to its image as it is, merge or
// replace the channels; else to a new document). Its notes and errors go to stderr
// as FILE:LINE:COLUMN lines; 0, or ExitNoInput / ExitDataErr (then a base is as it was).
int ApplyConfigurationFile(const std::string& file, CVaroDoc& doc, bool onBase, bool merge);

// Reads the radio into buffer (direction 1) or writes buffer to it (0) over the port the
// user chose; 0 when that succeeded, else the failure is reported and its exit status
// returned. A read that skipped blocks is a failure (status 5) unless keepSkipped: then
// it returns 0 and the caller finds the blocks in job.SkippedBlocks(). traceFailed is
// set when --trace was given and a line of it could not be written (already said on
// stderr): the transfer was finished all the same, and the verb, once it has kept
// what was read, exits ExitCantCreate.
int RunTransferCommand(const Invocation& inv, int direction, uint8_t* buffer, TransferJob& job,
                       bool& traceFailed, bool keepSkipped = false);

// A short line for the terminal from the language file; fallback when the file has
// no such key (a language file made for an older version).
std::string CliText(const char* key, const char* fallback);

// Safe and parallel programming: the trace, backups, several radios at once.
// Opens inv.trace into trace when it was given; 0, or ExitCantCreate after a message.
int OpenTraceIfAsked(const Invocation& inv, FrameTrace& trace);
// After the transfer: says once on stderr when lines of the trace could not be
// written; true then.
bool ReportTraceFailure(const FrameTrace& trace);
// Says on stderr when a read could not be kept in the backup folder (the read
// itself stands); returns the backup's path, "" when none was written.
std::string ReportBackup(const ReadEntered& entered);
// read --ports LIST DIR (direction 1) and write FILE --ports LIST (0): one worker per
// port; progress lines on a terminal, a result line per radio on stdout.
// write --ports LIST --each UNITS.csv: every radio gets target with its row applied.
int RunFleet(const Invocation& inv, int direction, const std::string& portList, const std::string& target,
             VerifyChoice verify, const std::string& each = {});

// The verbs; each gets the invocation with its own arguments.
int RunRead(Invocation& inv);
int RunWrite(Invocation& inv);
int RunShow(Invocation& inv);
int RunSetServiceCode(Invocation& inv);
int RunPorts(Invocation& inv);
int RunDiff(Invocation& inv);
int RunImport(Invocation& inv);
int RunExport(Invocation& inv);
int RunDoctor(Invocation& inv);
int RunStock(Invocation& inv);
// import --stock NAME: the shipped list's path and its text without the comment
// lines; 0, or ExitNoInput after a message naming the lists there are.
int ReadStockForImport(const std::string& name, std::string& path, std::string& text);
// After a stock list was imported: says on stderr how many channels it stored
// with transmit off.
void ReportStockImport(const std::string& path, const ChannelList& list);
int RunStation(Invocation& inv);

}  // namespace cli
}  // namespace varo
