// Command-line pieces every verb uses.
#include "Cli.h"

#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "image/DataFile.h"
#include "image/VaroDoc.h"

#include "config/Locations.h"
#include "config/Profile.h"
#include "config/ProgramSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varo::cli {

int LoadProgramFolder(const Invocation& inv)
{
    const ProgramLocations where = LocateProgramFiles(ExecutableFolder(inv.program), inv.folder,
                                                      Environment::FromProcess());
    std::string error;
    if (!PrepareSettingsFolder(where, error)) {
        std::fprintf(stderr, "qx741-cli: cannot set up the settings: %s\n", error.c_str());
        return ExitConfig;
    }
    UseProgramLocations(where);
    if (!ProfileFileExists(g_settingsPath)) {
        std::fprintf(stderr, "qx741-cli: Can not find the file setting.ini! (%s)\n",
                     g_settingsPath.c_str());
        return ExitConfig;
    }
    g_languagePath = ChooseLanguagePath(SystemLocaleName());
    return 0;
}

bool StandardOutputWritten()
{
    static bool reported = false;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (flushed && !std::ferror(stdout))
        return true;
    if (!reported)
        std::fprintf(stderr, "qx741-cli: standard output: %s\n",
                     reason ? std::strerror(reason) : "could not be written in full");
    reported = true;
    return false;
}

bool VerifiesWrite(VerifyChoice choice)
{
    if (choice == VerifyChoice::AsSet)
        return ProgramSettings().Verify();
    return choice == VerifyChoice::Always;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name)
{
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == name) {
            args.erase(it);
            return true;
        }
    return false;
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value,
                bool& ok)
{
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != name)
            continue;
        if (it + 1 == args.end()) {
            std::fprintf(stderr, "qx741-cli: %s needs a value\n", name.c_str());
            ok = false;
            return false;
        }
        value = *(it + 1);
        args.erase(it, it + 2);
        return true;
    }
    return false;
}

bool ExpectOperands(const Invocation& inv, const std::vector<std::string>& args, size_t count)
{
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "qx741-cli: unknown option %s for %s\n", a.c_str(),
                         inv.verb.c_str());
            return false;
        }
    if (args.size() != count) {
        std::fprintf(stderr, "qx741-cli: %s expects %zu file name%s, not %zu\n", inv.verb.c_str(),
                     count, count == 1 ? "" : "s", args.size());
        return false;
    }
    return true;
}

std::string CliText(const char* key, const char* fallback)
{
    std::string text = GetLangText(key);
    return text == "Not Found" ? fallback : text;
}

bool CliPrompts::Confirm(const std::string&, const std::string&, const std::string&)
{
    return true;
}

void CliPrompts::Notify(const std::string&, const std::string& textKey, PromptIcon,
                        const std::string& suffix)
{
    std::string text = textKey.empty() ? suffix : GetLangText(textKey) + suffix;
    std::fprintf(stderr, "qx741-cli: %s\n", text.c_str());
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadInputFile(const std::string& file, std::size_t maxBytes, std::vector<uint8_t>& bytes)
{
    std::string error;
    if (ReadFileBytes(file, maxBytes, bytes, error))
        return true;
    std::fprintf(stderr, "qx741-cli: %s\n", error.c_str());
    return false;
}

int ApplyConfigurationFile(const std::string& file, CVaroDoc& doc, bool onBase, bool merge)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, MaxConfigurationBytes + 1, bytes))
        return ExitNoInput;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const ConfigVocabulary words = LoadConfigVocabulary();
    const ChannelLocks locks = ReadChannelLocks(ProgramSettings());
    const ConfigResult result =
        onBase ? ApplyConfiguration(doc.Image(), doc.Limits(), text, merge ? ConfigMode::Merge : ConfigMode::Replace,
                                    locks, words)
               : ApplyConfigurationToNew(doc, text, locks, words);
    for (const ConfigNote& note : result.notes)
        std::fprintf(stderr, "%s\n", ConfigNoteText(file, note).c_str());
    if (result.HasErrors()) {
        std::fprintf(stderr, "qx741-cli: %s: %s\n", file.c_str(),
                     CliText("IDS_CLI_CONFIG_REFUSED", "nothing was written").c_str());
        return ExitDataErr;
    }
    return 0;
}

int LoadInput(const std::string& file, CVaroDoc& doc)
{
    if (IsConfigurationPath(file)) {
        const int rc = ApplyConfigurationFile(file, doc, false, false);
        // As a data file made from it would hold it.
        if (rc == 0)
            doc.FixUpImage();
        return rc;
    }
    // Read once: what is checked is what is opened.
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, DataFileSize, bytes))
        return ExitNoInput;
    // The only refusal left is of bytes that are no data file (said by the prompts).
    CliPrompts prompts;
    return doc.OpenFileBytes(file, bytes.data(), bytes.size(), prompts) ? 0 : ExitDataErr;
}

}  // namespace varo::cli
