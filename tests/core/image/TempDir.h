/*
 * Gives a test its own directory for as long as one object lives: the helpers resolve plain names
 * inside it, and Write and Read use binary mode so that bytes pass unchanged.
 */
#pragma once
// A temporary folder for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace varo {

class TempDir {
public:
    TempDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "varo_image_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs templ's writable buffer; on failure
        // m_path stays empty.
        if (char* p = ::mkdtemp(templ.data()))
            m_path = p;
    }
    ~TempDir()
    {
        std::error_code ec;
        // A folder made read-only by its test could not be emptied, so the owner's rights come
        // back first; errors land in ec because a destructor must not throw.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};

}  // namespace varo
