/*
 * Gives a test a folder of its own and reads and writes whole files in it or elsewhere. The
 * folder's methods turn a name into a path and pass it to the free functions below. Both write
 * functions close the file and then call NoticeFileChanges, so code that reads profiles afterwards
 * sees the new content. Reading a file that cannot be opened gives an empty result, not an error.
 */
#include "support/TestFiles.h"

#include "config/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varo {

namespace {

// Gives every folder below path back its owner's permissions so that
// remove_all can list and empty it.
void RestorePermissions(const fs::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder outside is neither changed nor
    // entered.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    // This must come before the iterator, which cannot list a folder its owner may not read. The
    // option add leaves the other permission bits as they are.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        RestorePermissions(it->path());
}

}  // namespace

TempFolder::TempFolder()
{
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "varo-test-XXXXXX").string();
    if (ec) tmpl = "/tmp/varo-test-XXXXXX";
    // mkdtemp replaces the six X in the buffer itself, so tmpl then holds the real name. On
    // failure m_path stays empty and the destructor removes nothing.
    if (::mkdtemp(tmpl.data())) m_path = tmpl;
}

TempFolder::~TempFolder()
{
    if (m_path.empty()) return;
    RestorePermissions(m_path);
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& text) const
{
    WriteText(File(name), text);
}

void TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    WriteBytes(File(name), bytes);
}

std::vector<uint8_t> TempFolder::Read(const std::string& name) const
{
    return ReadBytes(File(name));
}

std::vector<std::string> TempFolder::Entries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // A directory is listed in no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteText(const std::string& path, const std::string& text)
{
    {
        // The inner block closes the stream, and so flushes it, before the change is announced.
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << text;
    }
    // A file written by a test stands for one edited between two commands.
    NoticeFileChanges();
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
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    NoticeFileChanges();
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // Inserting an empty stream buffer sets failbit: an empty file copies too.
    if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    return bool(out);
}

}  // namespace varo
