#pragma once
// Test helpers: a radiosim child process on its own pseudo-terminal, and a
// temporary program folder whose setting.ini maps port numbers to devices.
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class RadioSim {
public:
    RadioSim() = default;
    ~RadioSim();
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    // Starts radiosim with the arguments; false when it printed no device path.
    bool Start(const std::vector<std::string>& args);
    // SIGTERM and wait: the simulator saves its memory (--save) on the way out.
    void Stop();
    const std::string& Device() const { return m_device; }

private:
    pid_t m_pid = -1;
    std::string m_device;
};

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes setting.ini into folder: [setup] com and searchcom, and [ports] with every
// number 1..255 mapped to a path that does not exist except those in ports.
std::string WriteSettings(const TempFolder& folder, int com, bool search,
                          const std::map<int, std::string>& ports);

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<std::string> ReadLines(const std::string& path);
// 4096 bytes of a recognisable pattern seeded by seed.
std::vector<uint8_t> Pattern(int seed);
