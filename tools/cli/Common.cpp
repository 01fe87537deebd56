// Command-line pieces every verb uses.
#include "Cli.h"

#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "link/FleetTransfer.h"

#include "config/Locations.h"
#include "config/Profile.h"
#include "config/ProgramSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo::cli {

// Returns 0 or an exit status, so a verb can hand a nonzero result straight back. The steps depend
// on their order: the folder is located and prepared first, then made current, and only then is
// g_settingsPath tested. The language is chosen last, so the two messages here are plain literals
// rather than CliText.
int LoadProgramFolder(const Invocation& inv)
{
    const ProgramLocations where =
        LocateProgramFiles(ExecutableFolder(inv.program), inv.folder, Environment::FromProcess());
    std::string error;
    if (!PrepareSettingsFolder(where, error)) {
        std::fprintf(stderr, "qx741-cli: cannot set up the settings: %s\n", error.c_str());
        return ExitConfig;
    }
    UseProgramLocations(where);
    if (!ProfileFileExists(g_settingsPath)) {
        std::fprintf(stderr, "qx741-cli: Can not find the file setting.ini! (%s)\n", g_settingsPath.c_str());
        return ExitConfig;
    }
    g_languagePath = ChooseLanguagePath(SystemLocaleName());
    return 0;
}

bool StandardOutputWritten()
{
    // Kept across calls, so the message appears once per process while every failing call still
    // returns false.
    static bool reported = false;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // Copied at once, because a later library call may overwrite errno.
    int reason = errno;
    // Both tests are needed: a flush with nothing left to write can succeed although an earlier
    // print failed and set the stream's error flag.
    if (flushed && !std::ferror(stdout)) return true;
    if (!reason) {
        // The write that failed was made inside an earlier print, whose reason is gone;
        // one more byte to the broken output asks the system again.
        std::clearerr(stdout);
        errno = 0;
        std::fputc('\n', stdout);
        std::fflush(stdout);
        reason = errno;
    }
    if (!reported)
        std::fprintf(stderr, "qx741-cli: standard output: %s\n",
                     reason ? std::strerror(reason) : "could not be written in full");
    reported = true;
    return false;
}

namespace {

// The name must be longer than the ending, so a bare ".csv" does not match. For "a.CSV" and
// ".csv", 5 > 4 and the comparison starts at index 1.
bool EndsWithNoCase(const std::string& s, const char* end)
{
    const std::size_t n = std::strlen(end);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

// An existing regular file that begins as a data file does (opened only when it is
// regular, so a FIFO does not block).
bool HoldsDataFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // O_NONBLOCK keeps the open from hanging should a FIFO take the name after the stat above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    uint8_t head[SignatureSize] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // An empty file gives 0 and a failed read -1; testing n first keeps -1 from becoming a huge
    // size in the cast.
    return n > 0 && HasDataFileSignature(head, std::size_t(n));
}

}  // namespace

// Returns 0 or ExitCantCreate and writes nothing itself, so it has to run before the output is
// created. Only the files in inputs are protected: a caller that allows updating a file in place
// leaves it out.
int CheckOutputPath(const std::string& out, OutputKind kind, const std::vector<std::string>& inputs)
{
    const auto refuse = [&out](const std::string& why) {
        std::fprintf(stderr, "qx741-cli: %s: %s; %s\n", out.c_str(), why.c_str(),
                     CliText("IDS_CLI_CONFIG_REFUSED", "nothing was written").c_str());
        return ExitCantCreate;
    };
    // "-" is standard output to export; a data file is binary and goes to a file only.
    if (kind == OutputKind::DataFile && out == "-")
        return refuse("a data file is not written to standard output: name a file");
    struct stat o {};
    // An output that does not exist yet cannot be one of the inputs, so a failed stat skips the
    // comparison.
    if (::stat(out.c_str(), &o) == 0)
        for (const std::string& in : inputs) {
            struct stat i {};
            // Device and inode are compared instead of names, so "./a.csv", a symbolic link or a
            // hard link to "a.csv" is still recognised.
            if (::stat(in.c_str(), &i) == 0 && i.st_dev == o.st_dev && i.st_ino == o.st_ino)
                return refuse("is the input " + in + " itself");
        }
    if (kind == OutputKind::Text && HoldsDataFile(out))
        return refuse("is a data file, which a text file would replace");
    if (kind == OutputKind::DataFile)
        for (const char* text : {".csv", ".yaml", ".yml"})
            if (EndsWithNoCase(out, text))
                return refuse(std::string("a data file is not written under a ") + text + " name");
    return 0;
}

bool VerifiesWrite(VerifyChoice choice)
{
    // The stored setting is consulted only for AsSet; an explicit choice on the command line
    // overrides it.
    if (choice == VerifyChoice::AsSet) return ProgramSettings().Verify();
    return choice == VerifyChoice::Always;
}

// Removes the first match only. A flag given twice leaves one copy in args, which ExpectOperands
// then refuses as an unknown option.
bool TakeFlag(std::vector<std::string>& args, const std::string& name)
{
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == name) {
            args.erase(it);
            return true;
        }
    return false;
}

// False means either that the option is absent or that its value is missing; only ok tells them
// apart. ok is never set to true here, so the caller must start it as true and test it after the
// call.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value, bool& ok)
{
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != name) continue;
        if (it + 1 == args.end()) {
            std::fprintf(stderr, "qx741-cli: %s needs a value\n", name.c_str());
            ok = false;
            return false;
        }
        value = *(it + 1);
        // The end of the range is exclusive, so name and value both go: {"--from", "5", "a.csv"}
        // becomes {"a.csv"}.
        args.erase(it, it + 2);
        return true;
    }
    return false;
}

int ReadPortList(const std::string& text, std::vector<int>& ports)
{
    std::string error;
    if (ParsePortList(text, ports, error)) return 0;
    std::fprintf(stderr,
                 "qx741-cli: --ports wants numbers and ranges of 1-255 such as "
                 "3,4,7-10, not %s\n",
                 error.c_str());
    return ExitUsage;
}

// Call this after every TakeFlag and TakeOption, since any dash word still in args counts as
// unknown. A lone "-" passes as an operand, which lets export name standard output.
bool ExpectOperands(const Invocation& inv, const std::vector<std::string>& args, size_t count)
{
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "qx741-cli: unknown option %s for %s\n", a.c_str(), inv.verb.c_str());
            return false;
        }
    if (args.size() != count) {
        std::fprintf(stderr, "qx741-cli: %s expects %zu file name%s, not %zu\n", inv.verb.c_str(), count,
                     count == 1 ? "" : "s", args.size());
        return false;
    }
    return true;
}

std::string CliText(const char* key, const char* fallback)
{
    // GetLangText reports a missing key as the text "Not Found"; the fallback keeps the message
    // readable with a language file that lacks the key.
    std::string text = GetLangText(key);
    return text == "Not Found" ? fallback : text;
}

// Answers yes to every question without asking, so a command runs through unattended.
bool CliPrompts::Confirm(const std::string&, const std::string&, const std::string&)
{
    return true;
}

void CliPrompts::Notify(const std::string&, const std::string& textKey, PromptIcon, const std::string& suffix)
{
    // With an empty key the suffix is the whole message; otherwise it follows the translated text.
    std::string text = textKey.empty() ? suffix : GetLangText(textKey) + suffix;
    std::fprintf(stderr, "qx741-cli: %s\n", text.c_str());
}

// "a.csv" gives ".", "/a.csv" gives "/" and "x/y/a.csv" gives "x/y". The root case is separate
// because cutting at index 0 would leave an empty string.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadInputFile(const std::string& file, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    std::string error;
    if (ReadFileBytes(file, maxBytes, bytes, error)) return true;
    std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
    return false;
}

// With onBase the text is applied to the image doc already holds, as a merge or a replacement;
// otherwise doc is filled as a new document and merge has no effect. Callers run FixUpImage
// themselves after a 0.
int ApplyConfigurationFile(const std::string& file, CVaroDoc& doc, bool onBase, bool merge)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, MaxConfigurationBytes + 1, bytes)) return ExitNoInput;
    // A view into bytes, not a copy, so bytes must stay unchanged while the configuration is
    // applied.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const ConfigVocabulary words = LoadConfigVocabulary();
    const ChannelLocks locks = ReadChannelLocks(ProgramSettings());
    const ConfigResult result =
        onBase ? ApplyConfiguration(doc.Image(), doc.Limits(), text,
                                    merge ? ConfigMode::Merge : ConfigMode::Replace, locks, words)
               : ApplyConfigurationToNew(doc, text, locks, words);
    // Notes are printed before the error test, so those of a successful run are shown too.
    for (const ConfigNote& note : result.notes)
        std::fprintf(stderr, "%s\n", ConfigNoteText(file, note).c_str());
    if (result.HasErrors()) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", file.c_str(),
                     CliText("IDS_CLI_CONFIG_REFUSED", "nothing was written").c_str());
        return ExitDataErr;
    }
    return 0;
}

// The name decides the route, not the content: a configuration is built into a new document,
// anything else is opened as a data file. That is why diff and export accept either kind.
int LoadInput(const std::string& file, CVaroDoc& doc)
{
    if (IsConfigurationPath(file)) {
        const int rc = ApplyConfigurationFile(file, doc, false, false);
        // As a data file made from it would hold it.
        if (rc == 0) doc.FixUpImage();
        return rc;
    }
    // Read once: what is checked is what is opened.
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, DataFileSize, bytes)) return ExitNoInput;
    // The only refusal left is of bytes that are no data file (said by the prompts).
    CliPrompts prompts;
    return doc.OpenFileBytes(file, bytes.data(), bytes.size(), prompts) ? 0 : ExitDataErr;
}

}  // namespace varo::cli
