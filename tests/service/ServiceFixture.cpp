/*
 * Supplies the service-mode tests with a scratch folder, file contents, recorded prompts and a
 * simulator process. SettingsText puts a device path into the text of setting.ini, and WriteText
 * stores it. SimRadio gets that path from the first line its child prints, so Start has to succeed
 * before the settings can be built. After a session, ReadFrames turns the simulator's log into
 * byte vectors for comparison.
 */
#include "ServiceFixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

ServiceTempFolder::ServiceTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR are both treated as /tmp.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/varo-service-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer with its own terminator.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        m_path = buf.data();
}

ServiceTempFolder::~ServiceTempFolder()
{
    // The path stays empty when mkdtemp failed, and then nothing is removed.
    if (m_path.find("varo-service-") != std::string::npos) {
        std::string cmd = "rm -rf '" + m_path + "'";
        (void)!std::system(cmd.c_str());
    }
}

bool ScriptedPrompts::Confirm(const std::string& captionKey, const std::string& textKey,
                              const std::string& suffix)
{
    // Keys are stored untranslated, so a box without a suffix reads like
    // "IDS_CONFIRM|IDS_CONFIRM_FREQ|", with the last bar kept.
    m_boxes.push_back(captionKey + "|" + textKey + "|" + suffix);
    // Each box adds one entry to both lists, so the same index finds its text and its icon.
    m_icons.push_back(PromptIcon::Warning);
    return m_confirm;
}

void ScriptedPrompts::Notify(const std::string& captionKey, const std::string& textKey,
                             PromptIcon icon, const std::string& suffix)
{
    m_boxes.push_back(captionKey + "|" + textKey + "|" + suffix);
    m_icons.push_back(icon);
}

SimRadio::~SimRadio()
{
    Stop();
}

bool SimRadio::Start(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::string prog = RADIOSIM_PATH;
        std::vector<std::string> copy = args;
        // argv points into prog and copy, which must stay alive and unchanged until execv.
        std::vector<char*> argv{prog.data()};
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its write end, or read would not see end of file when the child exits
    // without printing.
    close(out[1]);
    // Stored before the device path is read, so that Stop also reaps a child whose start failed.
    m_pid = pid;
    std::string line;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            break;
        char c;
        if (read(out[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    close(out[0]);
    m_device = line;
    return !m_device.empty();
}

void SimRadio::Stop()
{
    // The pid goes back to -1 after a stop, so the destructor may follow an explicit Stop.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Returning only after the child has ended means that a file it saves on exit is complete when
    // the test reads it.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::string s = ReadText(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::vector<uint8_t>> ReadFrames(const std::string& logPath)
{
    std::vector<std::vector<uint8_t>> frames;
    std::istringstream in(ReadText(logPath));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<uint8_t> f;
        std::string hex;
        // Tokens are split at white space and read as hex: "52 01 20" becomes 0x52, 0x01, 0x20.
        while (ls >> hex)
            f.push_back(uint8_t(std::strtoul(hex.c_str(), nullptr, 16)));
        // Blank lines add no frame, so they do not shift the indexes of later ones.
        if (!f.empty())
            frames.push_back(f);
    }
    return frames;
}

std::string SettingsText(const std::string& device, const std::string& extra)
{
    // The [ports] section is still open where extra begins, so extra needs its own section header
    // unless it adds more ports.
    return "[setup]\ncom=1\nsearchcom=0\n\n[ModelInfo]\ndata0=6013401700400048\n"
           "showVMIN0=136\nshowVMAX0=174\nshowUMIN0=400\nshowUMAX0=480\n"
           "Freq0=136-174MHz / 400-480MHz\n\n[ports]\n1=" +
           device + "\n\n" + extra;
}

std::string LanguageText(int testDataKeys)
{
    std::string s = "[Face]\ndisp=Test\n\n[String]\nIDS_ERROR=Error\nIDS_PROMPT=Prompt\n"
                    "IDS_ERROR_PORTCONN=No connection\nIDS_ERROR_TYPE=Wrong radio\n"
                    "IDS_PROMPT_READSUCC=Read done\nIDS_PROMPT_WRITESUCC=Write done\n"
                    "IDS_PROMPT_WRITEFAIL=Write failed\nIDS_ERROR_PASSWORD=Wrong code\n"
                    "IDS_CONFIRM=Confirm\nIDS_CONFIRM_FREQ=Store the band?\n"
                    "IDS_YES=Yes\nIDS_NO=No\n\n[TestData]\n";
    // Keys run from 0 to testDataKeys - 1, as in "0=Item0"; a count of 0 leaves the section empty.
    for (int i = 0; i < testDataKeys; ++i)
        s += std::to_string(i) + "=Item" + std::to_string(i) + "\n";
    return s;
}
