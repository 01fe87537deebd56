#pragma once
// A temporary folder per test, removed with everything in it, and whole-file helpers.
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class TempFolder {
public:
    TempFolder();
    // Removes the folder even where a test took away permissions inside it.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Whole files by name inside the folder.
    void Write(const std::string& name, const std::string& text) const;
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> Read(const std::string& name) const;
    // The names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_path;  // empty when the folder could not be made
};

// The writes stand for files edited between two commands: they begin a new turn
// of the profile functions' checks (config/Profile.h).
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<std::string> ReadLines(const std::string& path);
// False when from cannot be read or to cannot be written.
bool CopyFile(const std::string& from, const std::string& to);

}  // namespace varo
