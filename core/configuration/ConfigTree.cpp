/*
 * Reads YAML text into a tree of ConfigNode values that know their line and column, and words the
 * problems found on the way. ReadConfigTree lets one yaml-cpp parser feed the first document to
 * TreeBuilder and then asks it for a second one, which is refused. FindSlip scans the raw text by
 * itself, after a good parse as well as a failed one, to name common mistakes where they were
 * made. Problems gather as ConfigNote entries in the caller's vector, and ConfigNoteText later
 * turns one entry into a line for the user, with the wording from ConfigReasonText.
 */
#include "configuration/ConfigTree.h"

#include "config/Lang.h"

#include "configuration/YamlCpp.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace varo {

namespace {

constexpr int MaxDepth = MaxConfigurationDepth;
constexpr int MaxNodes = MaxConfigurationValues;

// Counts the node itself and all values below it, but not the keys: {a: 1, b: 2} gives 3.
int SubtreeSize(const ConfigNode& n)
{
    int size = 1;
    for (const ConfigNode& c : n.children)
        size += SubtreeSize(c);
    return size;
}

// Builds the tree from the parser's events (faster than yaml-cpp's node graph, and
// it sees every key of a map, so a duplicate is found where it is written).
class TreeBuilder : public YAML::EventHandler {
public:
    // Keeps references to both arguments, so they must outlive the builder. The parser's events
    // come in document order; Place puts each node into the map on top of m_stack, while m_skip
    // counts the open maps and lists whose contents are being ignored.
    TreeBuilder(ConfigNode& root, std::vector<ConfigNote>& problems) : m_root(root), m_problems(problems) {}

    bool TooLarge() const { return m_tooLarge; }

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t anchor) override
    {
        ConfigNode n;
        n.kind = ConfigNode::Kind::Null;
        Place(m, std::move(n), anchor);
    }
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override
    {
        ConfigNode n;
        n.kind = ConfigNode::Kind::Scalar;
        n.text = value;
        Place(m, std::move(n), anchor);
    }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t anchor) override
    {
        ConfigNode n;
        // An alias inside the very map it names finds nothing remembered yet, as a map is
        // remembered at its end, and so gives a default node. In a normal copy the top node takes
        // the position of the alias, while its children keep the lines where they were first
        // written.
        if (anchor < m_anchors.size()) n = m_anchors[anchor];
        // The whole copy is charged to the limit. Otherwise a short text with aliases to maps that
        // hold aliases themselves could grow into a huge tree while its written nodes stay few.
        m_nodes += SubtreeSize(n);
        Place(m, std::move(n), 0);
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        // No key of the format takes a list: it is kept as a value of its own kind
        // (for the message), its items skipped. Its nesting counts all the same, so
        // a deep one is named by the limit, not by yaml-cpp's own words further down.
        if (Depth() >= MaxDepth) Overflow(m, ConfigReason::TooDeep);
        // Inside something skipped, only the nesting is counted, so that the matching end event
        // brings m_skip back to the right level.
        if (m_skip > 0) {
            ++m_skip;
            return;
        }
        ConfigNode n;
        n.kind = ConfigNode::Kind::Sequence;
        Place(m, std::move(n), anchor);
        ++m_skip;
    }
    // Every list start has added one to m_skip, whether the list was placed or not, so its end can
    // take one off without a check. OnMapEnd needs the check because a placed map sits on m_stack
    // instead.
    void OnSequenceEnd() override { --m_skip; }
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override
    {
        if (m_skip > 0) {
            if (Depth() >= MaxDepth) Overflow(m, ConfigReason::TooDeep);
            ++m_skip;
            return;
        }
        ConfigNode n;
        n.kind = ConfigNode::Kind::Map;
        // The anchor is not handed to Place, as the map is still empty here and an alias would
        // copy it without children. The frame holds the anchor until OnMapEnd.
        ConfigNode* placed = Place(m, std::move(n), 0);
        if (!placed) {
            ++m_skip;  // a map as a key, or the value of a duplicate key
            return;
        }
        if (int(m_stack.size()) >= MaxDepth) Overflow(m, ConfigReason::TooDeep);
        // The frame is pushed even after Overflow, because OnMapEnd will pop one for this map.
        // Overflow does not stop the parser; it only makes Place refuse all further nodes.
        m_stack.push_back({placed, anchor, {}, false, {}, {}});
    }
    void OnMapEnd() override
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        // The map has all its children now, so this is the first moment at which a full copy can
        // be kept for later aliases.
        if (f.anchor) Remember(f.anchor, *f.node);
    }

private:
    // Maps and lists open around the next node, skipped ones included.
    int Depth() const { return int(m_stack.size()) + m_skip; }

    // One open map. The node pointer leads into the children vector of the parent map, and it
    // stays valid because the parent gets no further child until this frame is popped. seen maps
    // each key to its line, and haveKey tells whether the next node is the value of key or a new
    // key.
    struct Frame {
        ConfigNode* node;
        YAML::anchor_t anchor;
        std::map<std::string, int> seen;
        bool haveKey;
        ConfigNode key;
        std::string path;
    };

    void Problem(const YAML::Mark& m, const std::string& path, ConfigReason r, const std::string& detail = {})
    {
        // yaml-cpp counts lines and columns from 0, the notes count from 1.
        m_problems.push_back({m.line + 1, m.column + 1, path, r, detail, {}});
    }
    void Overflow(const YAML::Mark& m, ConfigReason r)
    {
        // Only the first limit that is passed gets a note; whatever follows would be a consequence
        // of the same text.
        if (!m_tooLarge) Problem(m, "", r);
        m_tooLarge = true;
    }
    void Remember(YAML::anchor_t anchor, const ConfigNode& n)
    {
        // Anchor ids serve as indexes. Slots of anchors not finished yet are filled with default
        // nodes.
        if (m_anchors.size() <= anchor) m_anchors.resize(anchor + 1);
        m_anchors[anchor] = n;
    }

    // Puts a node where the events stand: the root, a map's key, or a map's value.
    // Returns where it went (nullptr for a key, or a node that is skipped).
    ConfigNode* Place(const YAML::Mark& m, ConfigNode n, YAML::anchor_t anchor)
    {
        if (m_skip > 0 || m_tooLarge) return nullptr;
        // Keys and values count alike, so a map with two plain entries takes five: itself, two
        // keys and two values.
        if (++m_nodes > MaxNodes) {
            Overflow(m, ConfigReason::TooMany);
            return nullptr;
        }
        n.line = m.line + 1;
        n.column = m.column + 1;
        // Remembered before the node finds its place, so an anchor on a key, or on the value of a
        // duplicate key, can still be used by a later alias.
        if (anchor) Remember(anchor, n);
        if (m_stack.empty()) {
            if (m_rootSet) return nullptr;
            m_rootSet = true;
            m_root = std::move(n);
            return &m_root;
        }
        Frame& f = m_stack.back();
        // Within a map the events alternate between key and value. A key that is no single value
        // is reported but still kept as the key, so that the node after it is taken as its value
        // and dropped, not mistaken for the next key.
        if (!f.haveKey) {
            f.haveKey = true;
            if (n.kind != ConfigNode::Kind::Scalar) Problem(m, f.node->key, ConfigReason::WantsValue);
            f.key = std::move(n);
            return nullptr;
        }
        f.haveKey = false;
        const ConfigNode& key = f.key;
        if (key.kind != ConfigNode::Kind::Scalar) return nullptr;
        const auto earlier = f.seen.find(key.text);
        // The first value of a key wins. The note stands at the repeated key and carries the line
        // of the earlier one as its detail, and the nullptr makes OnMapStart skip a whole map
        // given as the repeated value.
        if (earlier != f.seen.end()) {
            const std::string parentPath = PathOf(m_stack.size() - 1);
            const std::string path = parentPath.empty() ? key.text : parentPath + "." + key.text;
            m_problems.push_back({key.line,
                                  key.column,
                                  path,
                                  ConfigReason::DuplicateKey,
                                  std::to_string(earlier->second),
                                  {}});
            return nullptr;
        }
        f.seen.emplace(key.text, key.line);
        n.key = key.text;
        n.keyLine = key.line;
        n.keyColumn = key.column;
        // A value left empty ("rx:") sits at its key.
        if (n.kind == ConfigNode::Kind::Null) {
            n.line = key.line;
            n.column = key.column;
        }
        f.node->children.push_back(std::move(n));
        // This pointer holds only until the same map gets its next child.
        return &f.node->children.back();
    }

    // Starts at 1 because the root map has no key. With the root, fm and channels open, PathOf(2)
    // gives "fm.channels".
    std::string PathOf(std::size_t depth) const
    {
        std::string path;
        for (std::size_t i = 1; i <= depth; ++i)
            path += (path.empty() ? "" : ".") + m_stack[i].node->key;
        return path;
    }

    ConfigNode& m_root;
    std::vector<ConfigNote>& m_problems;
    std::vector<Frame> m_stack;
    std::vector<ConfigNode> m_anchors;
    int m_skip = 0;
    int m_nodes = 0;
    bool m_rootSet = false;
    bool m_tooLarge = false;
};

// Finds where a second document begins.
class DocumentProbe : public YAML::EventHandler {
public:
    // Set as soon as a document starts, so the caller knows of it and of its position whatever
    // comes after. The other events are ignored.
    bool found = false;
    YAML::Mark at;
    void OnDocumentStart(const YAML::Mark& m) override
    {
        found = true;
        at = m;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override
    {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override
    {}
    void OnMapEnd() override {}
};

// The line of the "---" that begins the document whose first node is at m (blank
// and comment lines may stand between), else the line of that node.
int MarkerLine(std::string_view text, const YAML::Mark& m)
{
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    // Walks upwards from the marked line, whose number counts from 0, and stops at the first line
    // above it with content other than a comment. For the four lines "a: 1", "---", "# x" and "b:
    // 2" with the mark on the last one, it passes the comment and returns 2.
    for (int i = std::min(m.line, int(lines.size()) - 1); i >= 0; --i) {
        const std::string_view l = lines[std::size_t(i)];
        if (l.substr(0, 3) == "---") return i + 1;
        const std::size_t first = l.find_first_not_of(" \t\r");
        if (i < m.line && first != std::string_view::npos && l[first] != '#') break;
    }
    return m.line + 1;
}

// The mistakes people most often make in YAML, named where they were made: a
// bracket or quote never closed, a tab in the indentation, a key without its
// colon. yaml-cpp finds them later, in its own words, or (an unclosed quote at the
// end, a key without a colon) reads them as something else. With failed false only
// what no reading of the text allows is named.
bool FindSlip(std::string_view text, bool failed, ConfigNote& slip)
{
    // An opening bracket or quote with its place. flow holds the open brackets with the innermost
    // last, and quote.c is 0 while no quote is open.
    struct Opener {
        char c;
        int line, column;
    };
    std::vector<Opener> flow;
    Opener quote{0, 0, 0};
    int lastKeyIndent = -1;
    int blockScalarIndent = -1;
    auto found = [&](int line, int column, ConfigReason r, char c) {
        slip = {line, column, "", r, c ? std::string(1, c) : std::string(), {}};
        return true;
    };
    // The byte order mark is taken off first, or it would count as a column and hide what the
    // first line begins with.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // True if the line begins outside all brackets and quotes. Only there do indentation,
        // comment lines and missing colons have a meaning of their own.
        const bool block = flow.empty() && !quote.c;
        std::size_t first = line.find_first_not_of(" \t");
        const int indent =
            int(line.find_first_not_of(' ') == std::string_view::npos ? line.size()
                                                                      : line.find_first_not_of(' '));
        if (block) {
            // Text under a "|" or ">" may hold anything, so it is skipped unread. It lasts as long
            // as lines are blank or indented deeper than the line that opened it; the first other
            // line ends it and is checked as usual.
            if (blockScalarIndent >= 0 && (first == std::string_view::npos || indent > blockScalarIndent))
                continue;
            blockScalarIndent = -1;
            if (first == std::string_view::npos || line[first] == '#' || line[first] == '%' ||
                line.substr(first, 3) == "---" || line.substr(first, 3) == "...")
                continue;
            // Asked only after a failed parse, as a tab before the content does not make every
            // text unreadable.
            if (failed && line.substr(0, first).find('\t') != std::string_view::npos)
                return found(lineNo, int(line.find('\t')) + 1, ConfigReason::TabIndent, 0);
        }
        // atStart is true where a value may begin. Quotes and, outside brackets, brackets count
        // only there, so the apostrophe in "name: Bob's" opens nothing. keyed and item record that
        // the line has a key or begins a list item, which is what the colon check at the end asks
        // for.
        bool atStart = true, keyed = false, item = false;
        const int quoteLineBefore = quote.c ? quote.line : 0;
        int column = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // Bytes of the form 10xxxxxx continue a UTF-8 character and take no column of their
            // own, so in "é:" the colon is in column 2, though it is the third byte.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
            const char next = i + 1 < line.size() ? line[i + 1] : ' ';
            const bool spaceNext = next == ' ' || next == '\t';
            if (quote.c) {
                // A backslash in double quotes covers the next character, and two single quotes
                // inside single quotes stand for one. Both are stepped over as a pair, so that
                // 'it''s' does not end in the middle.
                if (c == '\\' && quote.c == '"')
                    ++i, ++column;
                else if (c == quote.c && quote.c == '\'' && next == '\'')
                    ++i, ++column;
                else if (c == quote.c)
                    quote.c = 0, atStart = false;
                continue;
            }
            if (c == ' ' || c == '\t') continue;
            // A # begins a comment only at the start of the line or after a blank; in "a#b" it
            // belongs to the value.
            if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) break;
            if (atStart && (c == '"' || c == '\'')) {
                quote = {c, lineNo, column};
                continue;
            }
            if ((c == '{' || c == '[') && (atStart || !flow.empty())) {
                flow.push_back({c, lineNo, column});
                atStart = true;
                continue;
            }
            if ((c == '}' || c == ']') && (atStart || !flow.empty())) {
                if (flow.empty()) return found(lineNo, column, ConfigReason::ClosesNothing, c);
                // For a closer of the wrong kind the opener is named: in "[a}" the note points at
                // the "[" in column 1, since that is the bracket left open.
                if (flow.back().c != (c == '}' ? '{' : '['))
                    return found(flow.back().line, flow.back().column, ConfigReason::Unclosed, flow.back().c);
                flow.pop_back();
                atStart = true;
                continue;
            }
            if (c == ',' && !flow.empty()) {
                atStart = true;
                continue;
            }
            // A colon ends a key only before a blank or the end of the line, or, inside brackets,
            // before another flow sign. So "12:30" has no key, while "{a:}" has one. Keys inside
            // brackets do not make the line keyed.
            if (c == ':' &&
                (spaceNext || i + 1 == line.size() ||
                 (!flow.empty() && std::string_view(",[]{}").find(next) != std::string_view::npos))) {
                keyed = keyed || flow.empty();
                atStart = true;
                continue;
            }
            // atStart stays true after the dash, as a quote or bracket may open the item itself.
            if ((c == '-' || c == '?') && atStart && spaceNext) {
                item = true;
                continue;
            }
            if ((c == '|' || c == '>') && atStart && flow.empty()) {
                // The indentation of this line is kept, not that of the text below it, which only
                // has to be deeper. What follows the sign on this line is not scanned.
                blockScalarIndent = indent;
                keyed = true;
                break;
            }
            if ((c == '&' || c == '!') && atStart) {
                while (i + 1 < line.size() && line[i + 1] != ' ')
                    ++i;
                continue;
            }
            atStart = false;
        }
        // YAML lets a quote run over several lines, so one still open at the end of its line is
        // named only when the parse has failed. Otherwise the scan goes on, and only a quote open
        // at the end of the text counts.
        if (quote.c && quote.line == lineNo && failed)
            return found(quote.line, quote.column, ConfigReason::UnclosedOnLine, quote.c);
        if (!block || quoteLineBefore || quote.c) continue;
        if (keyed) {
            lastKeyIndent = indent;
        } else if (!item && (failed || (lastKeyIndent >= 0 && indent <= lastKeyIndent))) {
            return found(lineNo, int(first) + 1, ConfigReason::NoColon, 0);
        }
    }
    if (quote.c) return found(quote.line, quote.column, ConfigReason::Unclosed, quote.c);
    if (!flow.empty())
        return found(flow.back().line, flow.back().column, ConfigReason::Unclosed, flow.back().c);
    return false;
}

// A text of the language file, or the English one when the file has none (a
// language file made for an older version).
std::string Text(const char* key, const char* english)
{
    return GetLangTextOr(key, english);
}

}  // namespace

// Returns nullptr if there is no such key. The pointer leads into children, so it must not be kept
// while children are added.
const ConfigNode* ConfigNode::Find(const std::string& k) const
{
    for (const ConfigNode& c : children)
        if (c.key == k) return &c;
    return nullptr;
}

// Finds the child or adds it, and adding makes this node a map whatever it was before. The given
// place is used only for a new child. A reference returned earlier may no longer hold once another
// child is added to the same node.
ConfigNode& ConfigNode::Child(const std::string& k, int atLine, int atColumn)
{
    for (ConfigNode& c : children)
        if (c.key == k) return c;
    kind = Kind::Map;
    ConfigNode c;
    c.key = k;
    c.keyLine = c.line = atLine;
    c.keyColumn = c.column = atColumn;
    children.push_back(std::move(c));
    return children.back();
}

// Returns true if the tree can be used, which does not mean there were no problems: repeated keys
// and keys that are no single value are noted in problems without failing the read. The vector may
// already hold notes, so only those added from before onwards are judged. On false, root may be
// partly filled.
bool ReadConfigTree(std::string_view text, ConfigNode& root, std::vector<ConfigNote>& problems)
{
    const std::size_t before = problems.size();
    root = ConfigNode{};
    if (text.size() > MaxConfigurationBytes || text.find('\0') != std::string_view::npos) {
        problems.push_back({1, 1, "", ConfigReason::NotText, {}, {}});
        return false;
    }
    std::istringstream in{std::string(text)};
    ConfigNote slip;
    TreeBuilder builder(root, problems);
    try {
        YAML::Parser parser(in);
        parser.HandleNextDocument(builder);
        if (builder.TooLarge()) return false;
        // Needed although the parser raised no error, since it can read a forgotten colon or an
        // unclosed quote as something else and return a wrong tree.
        if (FindSlip(text, false, slip)) {
            problems.push_back(slip);
            return false;
        }
        // The same parser goes on where the first document ended, so this call must come after the
        // one that fills the tree.
        DocumentProbe second;
        if (parser.HandleNextDocument(second) || second.found) {
            problems.push_back({MarkerLine(text, second.at), 1, "", ConfigReason::SecondDocument, {}, {}});
            return false;
        }
    } catch (const YAML::Exception& e) {
        // Nesting past the limit is named already; yaml-cpp may give up further down.
        if (builder.TooLarge()) return false;
        // A slip found in the text is preferred to yaml-cpp's message, which may point further
        // down than the mistake. Without one, the parser's own message and position are used.
        problems.push_back(
            FindSlip(text, true, slip)
                ? slip
                : ConfigNote{e.mark.line + 1, e.mark.column + 1, "", ConfigReason::Syntax, e.msg, {}});
        return false;
    }
    // An empty text places no node, so the root has no position yet; later notes about it then
    // point at 1:1.
    if (root.line <= 0) root.line = root.column = 1;
    // A duplicate key leaves the rest readable: its problems are reported with the others.
    for (std::size_t i = before; i < problems.size(); ++i)
        if (problems[i].reason != ConfigReason::DuplicateKey &&
            problems[i].reason != ConfigReason::WantsValue)
            return false;
    return true;
}

// Some texts hold the placeholders %1 to %5, which are filled only by ConfigNoteText, so a caller
// that uses this text directly gets them as they stand. ErrorEnd has no wording and gives an empty
// string.
std::string ConfigReasonText(ConfigReason reason)
{
    switch (reason) {
    case ConfigReason::Syntax: return Text("IDS_CFG_SYNTAX", "not YAML:");
    // The limit is written out in this text, while the texts for TooDeep and TooMany get theirs
    // from the constants. A change of MaxConfigurationBytes has to be made here as well.
    case ConfigReason::NotText:
        return Text("IDS_CFG_NOT_TEXT", "not a configuration: not text, or larger than 1 MiB");
    case ConfigReason::NoVersion:
        return Text("IDS_CFG_NO_VERSION", "not a configuration: it has no line qx741_configuration: 1");
    case ConfigReason::NewerVersion:
        return Text("IDS_CFG_NEWER_VERSION", "made for a newer version of the format:");
    case ConfigReason::Unclosed: return Text("IDS_CFG_UNCLOSED", "the `%1` opened at %2 is never closed");
    case ConfigReason::UnclosedOnLine:
        return Text("IDS_CFG_UNCLOSED_ON_LINE", "the `%1` opened at %2 is not closed on its line");
    case ConfigReason::ClosesNothing:
        return Text("IDS_CFG_CLOSES_NOTHING", "the `%1` at %2 closes nothing that was opened");
    case ConfigReason::TabIndent:
        return Text("IDS_CFG_TAB_INDENT", "line %3 is indented with a tab; YAML indents with spaces");
    case ConfigReason::NoColon: return Text("IDS_CFG_NO_COLON", "the key on line %3 has no colon after it");
    case ConfigReason::SecondDocument:
        return Text("IDS_CFG_SECOND_DOCUMENT",
                    "a second YAML document begins on line %3; a configuration is one document");
    case ConfigReason::TooDeep:
        return Text("IDS_CFG_TOO_DEEP", "maps and lists nested more than %4 deep, the most a configuration "
                                        "file may nest (its own keys go 3 deep)");
    case ConfigReason::TooMany:
        return Text("IDS_CFG_TOO_MANY", "more than %5 keys and values (an alias counts each time it is "
                                        "used), the most a configuration file may hold");
    case ConfigReason::UnknownKey: return Text("IDS_CFG_UNKNOWN_KEY", "unknown key");
    case ConfigReason::DuplicateKey:
        return Text("IDS_CFG_DUPLICATE_KEY", "the key was already given on line");
    case ConfigReason::DuplicateChannel:
        return Text("IDS_CFG_DUPLICATE_CHANNEL", "the channel was already given on line");
    case ConfigReason::WantsMap: return Text("IDS_CFG_WANTS_MAP", "keys are wanted below this key");
    case ConfigReason::WantsValue: return Text("IDS_CFG_WANTS_VALUE", "a single value is wanted here");
    case ConfigReason::NoSuchChannel: return Text("IDS_CFG_NO_SUCH_CHANNEL", "no such channel number");
    case ConfigReason::NotAllowed: return Text("IDS_CFG_NOT_ALLOWED", "value not allowed:");
    case ConfigReason::NotFrequency: return Text("IDS_CFG_NOT_FREQUENCY", "not a frequency in MHz:");
    case ConfigReason::OutOfBand:
        return Text("IDS_CFG_OUT_OF_BAND", "frequency outside the band of this radio:");
    case ConfigReason::InBandHole:
        return Text("IDS_CFG_IN_BAND_HOLE", "frequency between the two bands of this radio:");
    case ConfigReason::TwoTransmitForms:
        return Text("IDS_CFG_TWO_TX_FORMS", "give tx, or offset and direction, not both");
    case ConfigReason::OffsetWithoutDirection:
        return Text("IDS_CFG_OFFSET_NO_DIRECTION", "an offset needs direction minus or plus:");
    case ConfigReason::DirectionWithoutOffset:
        return Text("IDS_CFG_DIRECTION_NO_OFFSET", "direction minus or plus needs an offset other than 0:");
    case ConfigReason::KeyOfEmptiedChannel:
        return Text("IDS_CFG_KEY_OF_EMPTIED", "rx: off empties the channel, so this key cannot be stored");
    case ConfigReason::TxWithoutRx:
        return Text("IDS_CFG_TX_WITHOUT_RX", "a transmit frequency needs rx, which is off:");
    case ConfigReason::NeedsReceive: return Text("IDS_CFG_NEEDS_RX", "a channel not in use needs rx");
    case ConfigReason::Locked: return Text("IDS_CFG_LOCKED", "channels 100-128 are locked by setting.ini");
    case ConfigReason::CompanderLocked:
        return Text("IDS_CFG_COMPANDER_LOCKED", "the compander is locked by setting.ini");
    case ConfigReason::NoPort: return Text("IDS_CFG_NO_PORT", "no port number in column Port");
    case ConfigReason::PortNotListed:
        return Text("IDS_CFG_PORT_NOT_LISTED", "a row for a port that is not in the list:");
    case ConfigReason::PortWithoutRow: return Text("IDS_CFG_PORT_WITHOUT_ROW", "no row for port");
    case ConfigReason::NotAValue:
        return Text("IDS_CFG_NOT_A_VALUE", "not a value of a radio: the version of the file format");
    case ConfigReason::CellBeyondHeader:
        return Text("IDS_CFG_CELL_BEYOND_HEADER", "a cell beyond the columns of the header row:");
    case ConfigReason::ErrorEnd: break;
    case ConfigReason::Snapped: return Text("IDS_CFG_SNAPPED", "moved onto the grid, stored as");
    case ConfigReason::NameCut:
        return Text("IDS_CFG_NAME_CUT", "name cut to the length of the field, stored as");
    case ConfigReason::NameEnded:
        return Text("IDS_CFG_NAME_ENDED", "name has characters the radio cannot show, left out; stored as");
    }
    return {};
}

std::string ConfigNoteText(const std::string& file, const ConfigNote& note)
{
    const std::string place = std::to_string(note.line) + ":" + std::to_string(note.column);
    std::string text = file + ":" + place + ": ";
    if (!note.IsError()) text += Text("IDS_CFG_NOTE", "note:") + " ";
    if (!note.path.empty()) text += note.path + ": ";
    // Said in words of their own, with the place and the limits in them.
    switch (note.reason) {
    case ConfigReason::Unclosed:
    case ConfigReason::UnclosedOnLine:
    case ConfigReason::ClosesNothing:
    case ConfigReason::TabIndent:
    case ConfigReason::NoColon: text += ConfigReasonText(ConfigReason::Syntax) + " "; [[fallthrough]];
    case ConfigReason::SecondDocument:
    case ConfigReason::TooDeep:
    case ConfigReason::TooMany:
        // The order of this list fixes the numbers used in the texts: %1 the detail, %2 line and
        // column, %3 the line alone, %4 the depth limit and %5 the limit on nodes. Translated
        // texts depend on it too.
        return text + FillLangArgs(ConfigReasonText(note.reason),
                                   {note.detail, place, std::to_string(note.line), std::to_string(MaxDepth),
                                    std::to_string(MaxNodes)});
    default: break;
    }
    text += ConfigReasonText(note.reason);
    // For these reasons the detail completes the sentence, such as a line number, and is added
    // without quotes. Other details are quoted as text from the file or the radio.
    const bool plain =
        note.reason == ConfigReason::DuplicateKey || note.reason == ConfigReason::DuplicateChannel ||
        note.reason == ConfigReason::NewerVersion || note.reason == ConfigReason::PortWithoutRow ||
        note.reason == ConfigReason::PortNotListed;
    if (plain && !note.detail.empty())
        text += " " + note.detail;
    else if (!note.detail.empty() || note.reason == ConfigReason::NameCut ||
             note.reason == ConfigReason::NameEnded)
        text += " \"" + note.detail + "\"";
    if (!note.allowed.empty())
        text += " (" + FillLangArgs(Text("IDS_CFG_ALLOWED", "allowed: %1"), {note.allowed}) + ")";
    return text;
}

}  // namespace varo
