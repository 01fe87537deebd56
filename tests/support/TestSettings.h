#pragma once
// setting.ini for a test, written as text so that the code under test does not
// write its own fixture: the shipped file or nothing, with keys set and ports mapped.
#include <map>
#include <string>
#include <vector>

namespace varo {

class TestSettings {
public:
    // An empty file.
    TestSettings() = default;
    // The shipped res/setting.ini, comments and all.
    static TestSettings Shipped();

    // Replaces the key's value where it stands, or adds it at the end of its
    // section (a missing section is added at the end of the file).
    TestSettings& Set(const std::string& section, const std::string& key, const std::string& value);
    TestSettings& Set(const std::string& section, const std::string& key, int value);
    // [ports] 1..count: the devices given, every other number a path inside
    // absentFolder that does not exist (so no test opens a real serial port).
    TestSettings& MapPorts(const std::map<int, std::string>& devices, int count,
                           const std::string& absentFolder);
    // Lines added at the end as they stand.
    TestSettings& Append(const std::string& text);

    std::string Text() const;
    // Writes folder/setting.ini and returns its path.
    std::string WriteTo(const std::string& folder) const;

private:
    std::vector<std::string> m_lines;
};

}  // namespace varo
