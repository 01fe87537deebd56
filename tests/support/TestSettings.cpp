/*
 * Edits the text of a settings file as a list of lines. Set looks for the section, then for the
 * key within it, and replaces or inserts one line; the other lines, comments among them, stay as
 * they were. MapPorts goes through Set, and Text joins the lines again for WriteTo.
 */
#include "support/TestSettings.h"

#include "support/TestFiles.h"

#include <sstream>

namespace varo {

namespace {

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    // A line of nothing but blanks has no first character to find and gives an empty string.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool IsSection(const std::string& line, std::string* name = nullptr)
{
    const std::string t = Trim(line);
    // The size check keeps a lone "[" from counting as a heading and keeps the length below from
    // wrapping around.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    if (name) *name = t.substr(1, t.size() - 2);
    return true;
}

}  // namespace

TestSettings TestSettings::Shipped()
{
    TestSettings s;
    std::istringstream in(ReadText(VARO_RES_DIR "/setting.ini"));
    for (std::string line; std::getline(in, line);)
        s.m_lines.push_back(line);
    return s;
}

TestSettings& TestSettings::Set(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string entry = key + "=" + value;
    std::size_t i = 0;
    std::string name;
    // The first heading of that name counts; a later section with the same name is not looked at.
    while (i < m_lines.size() && !(IsSection(m_lines[i], &name) && name == section))
        ++i;
    if (i == m_lines.size()) {
        if (!m_lines.empty() && !Trim(m_lines.back()).empty()) m_lines.push_back("");
        m_lines.push_back("[" + section + "]");
        m_lines.push_back(entry);
        return *this;
    }
    std::size_t last = i;  // the heading, then the section's last key line
    // The search ends at the next heading, so the same key in another section is left alone.
    for (++i; i < m_lines.size() && !IsSection(m_lines[i]); ++i) {
        const std::string t = Trim(m_lines[i]);
        // Blank and comment lines do not move last, so a new key goes above them. With [ports] at
        // 0, 1=a at 1 and a blank line at 2, last is 1 and the entry is inserted at 2.
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        // A line without "=" is compared whole, because substr with npos takes everything.
        if (Trim(t.substr(0, t.find('='))) == key) {
            m_lines[i] = entry;
            return *this;
        }
        last = i;
    }
    // After the section's last key, or under its heading when it has none.
    const std::size_t at = last + 1;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), entry);
    return *this;
}

TestSettings& TestSettings::Set(const std::string& section, const std::string& key, int value)
{
    return Set(section, key, std::to_string(value));
}

TestSettings& TestSettings::MapPorts(const std::map<int, std::string>& devices, int count,
                                     const std::string& absentFolder)
{
    for (int n = 1; n <= count; ++n) {
        auto it = devices.find(n);
        // Numbers in devices above count are not visited and so are not written.
        Set("ports", std::to_string(n),
            it != devices.end() ? it->second : absentFolder + "/none" + std::to_string(n));
    }
    return *this;
}

TestSettings& TestSettings::Append(const std::string& text)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        m_lines.push_back(line);
    return *this;
}

std::string TestSettings::Text() const
{
    std::string s;
    // The last line gets its newline too, whether or not the source text had one.
    for (const std::string& line : m_lines)
        s += line + "\n";
    return s;
}

std::string TestSettings::WriteTo(const std::string& folder) const
{
    const std::string path = folder + "/setting.ini";
    WriteText(path, Text());
    return path;
}

}  // namespace varo
