#pragma once
// qx741-cli as a child process of a test: its standard output and error caught in
// files of a scratch folder (cli.out, cli.err) or its error on a pseudo-terminal,
// its exit status, and the few things of the environment a test sets for it.
#include "support/TestFiles.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace varo {

struct CliResult {
    int status = -1;  // the exit status; -1 when the tool did not exit (a signal)
    std::string out, err;
    std::string shown;  // with CliOptions::terminal: everything the terminal showed
};

// What a run changes of what the tool inherits from the test.
struct CliOptions {
    std::string dataHome;   // XDG_DATA_HOME (where the backups go); "" keeps the test's
    std::string lang;       // LANG; "" keeps the test's
    bool terminal = false;  // stderr on a pseudo-terminal (read into shown), not cli.err
    std::string output;     // the file standard output goes to (/dev/full, ...); "" cli.out
};

// Runs the tool with args until it ends; cli.out and cli.err of scratch are made anew.
CliResult RunCli(const std::vector<std::string>& args, const TempFolder& scratch,
                 const CliOptions& options = {});

// The same in two halves, for a test that acts while the tool runs (interrupts it,
// waits for what it logs); no terminal.
pid_t StartCli(const std::vector<std::string>& args, const TempFolder& scratch,
               const CliOptions& options = {});
// Reaps the child and reads what it wrote.
CliResult FinishCli(pid_t pid, const TempFolder& scratch);
// Waits for the child to end (its pidfd becomes readable), then reaps it. False
// when it still runs after limitMs: a bound for a hung child, not a pace.
bool WaitForExit(pid_t pid, int* status, int limitMs);

}  // namespace varo
