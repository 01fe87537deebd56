// INI reader and writer with the behaviour of the classic profile functions.
//
// Reads go through a per-thread cache of parsed files (and of files found
// missing), checked against the disk once per turn (NoticeFileChanges): a file
// whose size, modification or status-change time (ns), inode or device changed
// is read again. Within a turn a read touches no file. Timestamps come from a
// coarse clock, so a file rewritten in place within the same clock tick keeps its
// mtime; a parse of a file whose mtime is that recent is therefore not trusted and
// the bytes are compared again at the next check until the file is old enough
// (the "racy timestamp" rule).
#include "config/Profile.h"

#include "config/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace varo {

namespace {

// Time within which a file's mtime counts as too recent to trust: above the
// coarsest timestamp granularity of common file systems (FAT: 2 s).
constexpr long long RacyWindowNs = 3000000000LL;
// Files kept parsed per thread; the program reads only a handful.
constexpr size_t MaxCachedFiles = 64;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void TrimRange(const char*& b, const char*& e)
{
    while (b < e && IsSpace(*b))
        ++b;
    while (e > b && IsSpace(e[-1]))
        --e;
}

std::string Lower(const char* b, const char* e)
{
    std::string s(b, e);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Lower(const std::string& s)
{
    return Lower(s.data(), s.data() + s.size());
}

// One line of a profile, classified.
enum class LineKind { Other, Section, Entry };
struct LineInfo {
    LineKind kind = LineKind::Other;
    const char* nameBegin = nullptr;  // section or key name (trimmed)
    const char* nameEnd = nullptr;
    const char* valueBegin = nullptr;  // entry value (trimmed)
    const char* valueEnd = nullptr;
    const char* afterEquals = nullptr;  // first byte after '=' (entries)
};

// Classifies the bytes [b, e) of one line without its line ending.
LineInfo ClassifyLine(const char* b, const char* e)
{
    LineInfo info;
    const char* tb = b;
    const char* te = e;
    TrimRange(tb, te);
    if (tb == te) return info;
    if (*tb == ';' || *tb == '#') return info;  // comment
    if (*tb == '[') {
        const char* close = static_cast<const char*>(std::memchr(tb + 1, ']', size_t(te - tb - 1)));
        if (!close) return info;
        const char* nb = tb + 1;
        const char* ne = close;
        TrimRange(nb, ne);
        info.kind = LineKind::Section;
        info.nameBegin = nb;
        info.nameEnd = ne;
        return info;
    }
    const char* eq = static_cast<const char*>(std::memchr(tb, '=', size_t(te - tb)));
    if (!eq) return info;
    const char* kb = tb;
    const char* ke = eq;
    TrimRange(kb, ke);
    if (kb == ke) return info;  // "=value" has no key
    const char* vb = eq + 1;
    const char* ve = te;
    TrimRange(vb, ve);
    info.kind = LineKind::Entry;
    info.nameBegin = kb;
    info.nameEnd = ke;
    info.valueBegin = vb;
    info.valueEnd = ve;
    info.afterEquals = eq + 1;
    return info;
}

// Calls fn(lineBegin, lineEnd, nextLineBegin) for every line of text; lineEnd
// excludes the "\n" or "\r\n" ending.
template <typename Fn>
void ForEachLine(const std::string& text, size_t start, Fn fn)
{
    const char* p = text.data() + start;
    const char* end = text.data() + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* le = nl ? nl : end;
        const char* next = nl ? nl + 1 : end;
        if (le > p && le[-1] == '\r') --le;
        fn(p, le, next);
        p = next;
    }
}

size_t BomLength(const std::string& text)
{
    return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

using Section = std::unordered_map<std::string, std::string>;

struct ParsedFile {
    std::string raw;
    std::unordered_map<std::string, Section> sections;  // lower-case names
};

// A section given twice is one section: its keys are read from every part, and of
// a key given twice the later line wins (a user who appends a section, or a line,
// to the file sees it count).
std::shared_ptr<ParsedFile> Parse(std::string raw)
{
    auto file = std::make_shared<ParsedFile>();
    file->raw = std::move(raw);
    Section* current = nullptr;
    ForEachLine(file->raw, BomLength(file->raw), [&](const char* b, const char* e, const char*) {
        LineInfo li = ClassifyLine(b, e);
        if (li.kind == LineKind::Section) {
            current = &file->sections[Lower(li.nameBegin, li.nameEnd)];
        } else if (li.kind == LineKind::Entry && current) {
            (*current)[Lower(li.nameBegin, li.nameEnd)] = std::string(li.valueBegin, li.valueEnd);
        }
    });
    return file;
}

bool ReadWholeFile(const std::string& path, std::string& out, int& err)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long long MtimeNs(const struct stat& st)
{
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

// The status-change time moves on every write and cannot be set back by tools
// that restore the mtime.
long long CtimeNs(const struct stat& st)
{
    return (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

struct CacheEntry {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool racy = true;                  // mtime too close to the time of reading to trust
    std::shared_ptr<ParsedFile> file;  // nullptr: missing or unreadable
    uint64_t checkedTurn = 0;
};

// Turn 0 is never current, so a new entry is always checked once.
std::atomic<uint64_t> g_turn{1};
std::atomic<uint64_t> g_diskChecks{0};

thread_local std::unordered_map<std::string, CacheEntry> t_cache;

// Brings entry up to the file on disk now.
void Check(const std::string& path, CacheEntry& entry, uint64_t turn)
{
    entry.checkedTurn = turn;
    g_diskChecks.fetch_add(1, std::memory_order_relaxed);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        entry.file = nullptr;
        return;
    }
    const bool same = entry.file && entry.dev == st.st_dev && entry.ino == st.st_ino &&
                      entry.size == st.st_size && entry.mtimeNs == MtimeNs(st) &&
                      entry.ctimeNs == CtimeNs(st);
    if (same && !entry.racy) return;

    const long long readTime = NowNs();
    std::string raw;
    int err = 0;
    if (!ReadWholeFile(path, raw, err)) {
        entry.file = nullptr;
        return;
    }
    if (!(entry.file && raw == entry.file->raw)) entry.file = Parse(std::move(raw));
    entry.dev = st.st_dev;
    entry.ino = st.st_ino;
    entry.size = st.st_size;
    entry.mtimeNs = MtimeNs(st);
    entry.ctimeNs = CtimeNs(st);
    const long long changed = entry.mtimeNs > entry.ctimeNs ? entry.mtimeNs : entry.ctimeNs;
    entry.racy = readTime - changed < RacyWindowNs;
}

// The parsed file as it was on disk at this turn's check; nullptr when it could
// not be read.
const ParsedFile* LoadProfile(const std::string& path)
{
    const uint64_t turn = g_turn.load(std::memory_order_relaxed);
    auto it = t_cache.find(path);
    if (it != t_cache.end() && it->second.checkedTurn == turn) return it->second.file.get();
    if (it == t_cache.end()) {
        if (t_cache.size() >= MaxCachedFiles) t_cache.clear();
        it = t_cache.emplace(path, CacheEntry()).first;
    }
    Check(path, it->second, turn);
    return it->second.file.get();
}

const std::string* FindValue(const ParsedFile* file, const std::string& section, const std::string& key)
{
    if (!file) return nullptr;
    auto s = file->sections.find(Lower(section));
    if (s == file->sections.end()) return nullptr;
    auto k = s->second.find(Lower(key));
    if (k == s->second.end()) return nullptr;
    return &k->second;
}

int CopyCut(const char* text, size_t len, std::string& out, size_t size)
{
    if (size == 0) {
        out.clear();
        return 0;
    }
    size_t n = len < size - 1 ? len : size - 1;
    out.assign(text, n);
    return int(n > size_t(INT_MAX) ? INT_MAX : n);
}

int LeadingInt(const std::string& v)
{
    size_t i = 0;
    while (i < v.size() && IsSpace(v[i]))
        ++i;
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        neg = v[i] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > (long long)INT_MAX + 1) n = (long long)INT_MAX + 1;  // saturate, no overflow
    }
    if (neg) return n > (long long)INT_MAX ? INT_MIN : -int(n);
    return n > INT_MAX ? INT_MAX : int(n);
}

std::string SystemReason(const std::string& path, int err)
{
    return path + ": " + std::strerror(err);
}

bool HasLineBreak(const std::string& s)
{
    return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// The new file text with section/key set to value.
std::string WithKey(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& value)
{
    const std::string lsection = Lower(section);
    const std::string lkey = Lower(key);
    // Line ending of the file: the first line's, "\n" for a file without one.
    std::string eol = "\n";
    size_t firstNl = text.find('\n');
    if (firstNl != std::string::npos && firstNl > 0 && text[firstNl - 1] == '\r') eol = "\r\n";

    // The line read wins is the one replaced: the key's last line in any part of the
    // section. A new key goes at the end of the section's first part.
    bool seenSection = false;
    bool inSection = false;  // in a part of the section
    bool inFirstPart = false;
    size_t insertAt = std::string::npos;  // after the first part's last non-blank line
    size_t replaceBegin = std::string::npos, replaceEnd = 0;
    ForEachLine(text, BomLength(text), [&](const char* b, const char* e, const char* next) {
        LineInfo li = ClassifyLine(b, e);
        size_t lineEndOff = size_t(next - text.data());
        if (li.kind == LineKind::Section) {
            inSection = Lower(li.nameBegin, li.nameEnd) == lsection;
            inFirstPart = inSection && !seenSection;
            if (inFirstPart) {
                seenSection = true;
                insertAt = lineEndOff;
            }
            return;
        }
        if (!inSection) return;
        if (li.kind == LineKind::Entry && Lower(li.nameBegin, li.nameEnd) == lkey) {
            // Keep the key as written and the spacing after '='.
            const char* vb = li.afterEquals;
            while (vb < e && (*vb == ' ' || *vb == '\t'))
                ++vb;
            replaceBegin = size_t(vb - text.data());
            replaceEnd = size_t(e - text.data());
        }
        const char* tb = b;
        const char* te = e;
        TrimRange(tb, te);
        if (inFirstPart && tb != te) insertAt = lineEndOff;
    });

    if (replaceBegin != std::string::npos)
        return text.substr(0, replaceBegin) + value + text.substr(replaceEnd);

    std::string line = key + "=" + value + eol;
    if (seenSection) {
        std::string out = text.substr(0, insertAt);
        // The section's last line may be the file's last line without an ending.
        if (!out.empty() && out.back() != '\n') out += eol;
        out += line;
        out += text.substr(insertAt);
        return out;
    }
    std::string out = text;
    if (!out.empty() && out.back() != '\n') out += eol;
    out += "[" + section + "]" + eol + line;
    return out;
}

}  // namespace

int ProfileGetString(const std::string& section, const std::string& key, const char* def, std::string& out,
                     std::size_t size, const std::string& path)
{
    const std::string* v = FindValue(LoadProfile(path), section, key);
    if (v) return CopyCut(v->data(), v->size(), out, size);
    if (!def) def = "";
    return CopyCut(def, std::strlen(def), out, size);
}

std::string ProfileString(const std::string& section, const std::string& key, const std::string& def,
                          std::size_t size, const std::string& path)
{
    std::string out;
    const std::string* v = FindValue(LoadProfile(path), section, key);
    if (v)
        CopyCut(v->data(), v->size(), out, size);
    else
        CopyCut(def.data(), def.size(), out, size);
    return out;
}

int ProfileGetInt(const std::string& section, const std::string& key, int def, const std::string& path)
{
    const std::string* v = FindValue(LoadProfile(path), section, key);
    // An empty value reads as missing, as every numbered-list reader assumes.
    if (!v || v->empty()) return def;
    return LeadingInt(*v);
}

std::vector<std::string> ProfileGetList(const std::string& section, const std::string& keyPrefix,
                                        int maxCount, std::size_t size, const std::string& path)
{
    std::vector<std::string> list;
    const ParsedFile* file = LoadProfile(path);
    if (!file || size <= 1) return list;
    auto s = file->sections.find(Lower(section));
    if (s == file->sections.end()) return list;
    const std::string prefix = Lower(keyPrefix);
    for (int i = 0; maxCount < 0 || i < maxCount; ++i) {
        auto k = s->second.find(prefix + std::to_string(i));
        if (k == s->second.end() || k->second.empty()) break;
        std::string v;
        CopyCut(k->second.data(), k->second.size(), v, size);
        list.push_back(std::move(v));
    }
    return list;
}

std::vector<ProfileLine> ProfileLines(const std::string& path, const std::string& section)
{
    std::vector<ProfileLine> lines;
    const ParsedFile* file = LoadProfile(path);
    if (!file) return lines;
    const std::string wanted = Lower(section);
    std::string current;
    int number = 0;
    ForEachLine(file->raw, BomLength(file->raw), [&](const char* b, const char* e, const char*) {
        ++number;
        const LineInfo li = ClassifyLine(b, e);
        if (li.kind == LineKind::Section)
            current.assign(li.nameBegin, li.nameEnd);
        else if (li.kind == LineKind::Entry && (wanted.empty() || Lower(current) == wanted))
            lines.push_back({current, std::string(li.nameBegin, li.nameEnd),
                             std::string(li.valueBegin, li.valueEnd), number});
    });
    return lines;
}

bool ProfileWriteString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& pathIn, std::string* error)
{
    // Names that would change the file's structure are refused.
    if (section.empty() || HasLineBreak(section) || section.find(']') != std::string::npos)
        return Fail(error, pathIn + ": invalid section name");
    {
        const char* kb = key.data();
        const char* ke = kb + key.size();
        TrimRange(kb, ke);
        if (kb == ke || HasLineBreak(key) || key.find('=') != std::string::npos || *kb == '[' || *kb == ';' ||
            *kb == '#')
            return Fail(error, pathIn + ": invalid key name");
    }
    if (HasLineBreak(value)) return Fail(error, pathIn + ": value holds a line break");

    // Through a symbolic link the file it names is read and replaced.
    const std::string path = FollowLinks(pathIn);
    t_cache.erase(pathIn);
    t_cache.erase(path);

    std::string text;
    int err = 0;
    bool exists = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Fail(error, pathIn + ": not a regular file");
        exists = true;
        if (!ReadWholeFile(path, text, err)) return Fail(error, SystemReason(pathIn, err));
    } else if (errno != ENOENT) {
        return Fail(error, SystemReason(pathIn, errno));
    }

    const std::string updated = WithKey(text, section, key, value);
    if (exists && updated == text) return true;  // nothing to change

    std::string reason;
    if (!WriteFileAtomic(pathIn, reinterpret_cast<const uint8_t*>(updated.data()), updated.size(), reason))
        return Fail(error, reason);
    return true;
}

void NoticeFileChanges()
{
    const uint64_t turn = g_turn.fetch_add(1) + 1;
    // This thread's files are checked now, so that its reads in the turn touch
    // nothing; other threads check theirs at their next read.
    for (auto& [path, entry] : t_cache)
        Check(path, entry, turn);
}

void ForgetProfileFile(const std::string& path)
{
    t_cache.erase(path);
}

uint64_t ProfileDiskChecks()
{
    return g_diskChecks.load();
}

bool ProfileFileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace varo
