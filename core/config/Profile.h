#pragma once
// INI files ("profiles"): setting.ini and the language files share this format.
// Section and key names compare without regard to case; values are UTF-8 byte
// strings passed through unconverted. A missing file, section or key all count
// as a missing key.
//
// A file is read once and then checked against the disk once per turn: reads
// within a turn touch no file, and a file changed on disk (or created, or
// removed) is noticed when the next turn begins. The program begins a turn at
// every pass of its event loop, the command-line tool once for its command.
// What this thread writes itself (ProfileWriteString, WriteFileAtomic) is seen
// at once.
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

// Copies the value (or def when the key is missing; nullptr means "") into out,
// cut to size - 1 bytes, and returns the number of bytes copied. A return of 0
// means missing or empty: numbered lists end there.
int ProfileGetString(const std::string& section, const std::string& key, const char* def, std::string& out,
                     std::size_t size, const std::string& path);

// Convenience form of ProfileGetString returning the text.
std::string ProfileString(const std::string& section, const std::string& key, const std::string& def,
                          std::size_t size, const std::string& path);

// The leading decimal integer of the value (optional sign), 0 when there is no digit;
// def when the key is missing or its value is empty.
int ProfileGetInt(const std::string& section, const std::string& key, int def, const std::string& path);

// The values of keys keyPrefix + "0", "1", ... of a section, each cut to size - 1
// bytes, up to the first missing or empty key or maxCount entries (maxCount < 0:
// no limit). One file lookup for the whole list.
std::vector<std::string> ProfileGetList(const std::string& section, const std::string& keyPrefix,
                                        int maxCount, std::size_t size, const std::string& path);

// One key=value line of a file as read: the section it lies in (as written; "" before
// the first section), key and value trimmed, and its line number from 1.
struct ProfileLine {
    std::string section;
    std::string key;
    std::string value;
    int line = 0;
};
// Every key=value line of the file in file order (a missing file has none). With
// section given, only the lines of that section, from every part of it.
std::vector<ProfileLine> ProfileLines(const std::string& path, const std::string& section = {});

// Creates or replaces one key, creating the section if needed; every other line
// of the file stays as it was. Of a key given more than once the line that is read
// (the last) is replaced; a new key goes at the end of the section's first part. The file is replaced
// atomically (temporary file in the same folder, then rename). On failure returns false and, when error is
// given, sets it to "<path>: <system reason>".
bool ProfileWriteString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path, std::string* error = nullptr);

// Begins a new turn: the files this thread has read are checked against the
// disk now, those of other threads at their next read.
void NoticeFileChanges();

// The program has replaced path itself (WriteFileAtomic does this): this
// thread's next read takes the file as it is now.
void ForgetProfileFile(const std::string& path);

// How many times a file has been checked against the disk (for the benchmarks).
uint64_t ProfileDiskChecks();

// True when path names an existing regular file.
bool ProfileFileExists(const std::string& path);

}  // namespace varo
