#include "configuration/ConfigTree.h"

#include "config/Lang.h"

#include "configuration/YamlCpp.h"

#include <map>
#include <sstream>

namespace varo {

namespace {

// The format is four levels deep; aliases may repeat a part many times over.
constexpr int MaxDepth = 6;
constexpr int MaxNodes = 20000;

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
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, const std::string& value) override
    {
        ConfigNode n;
        n.kind = ConfigNode::Kind::Scalar;
        n.text = value;
        Place(m, std::move(n), anchor);
    }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t anchor) override
    {
        ConfigNode n;
        if (anchor < m_anchors.size())
            n = m_anchors[anchor];
        m_nodes += SubtreeSize(n);
        Place(m, std::move(n), 0);
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        // No key of the format takes a list: it is kept as a value of its own kind
        // (for the message), its items skipped.
        if (m_skip > 0) {
            ++m_skip;
            return;
        }
        ConfigNode n;
        n.kind = ConfigNode::Kind::Sequence;
        Place(m, std::move(n), anchor);
        ++m_skip;
    }
    void OnSequenceEnd() override { --m_skip; }
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        if (m_skip > 0) {
            ++m_skip;
            return;
        }
        ConfigNode n;
        n.kind = ConfigNode::Kind::Map;
        ConfigNode* placed = Place(m, std::move(n), 0);
        if (!placed) {
            ++m_skip;  // a map as a key, or the value of a duplicate key
            return;
        }
        if (int(m_stack.size()) >= MaxDepth)
            Overflow(m);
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
        if (f.anchor)
            Remember(f.anchor, *f.node);
    }

private:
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
        m_problems.push_back({m.line + 1, m.column + 1, path, r, detail, {}});
    }
    void Overflow(const YAML::Mark& m)
    {
        if (!m_tooLarge)
            Problem(m, "", ConfigReason::TooDeep);
        m_tooLarge = true;
    }
    void Remember(YAML::anchor_t anchor, const ConfigNode& n)
    {
        if (m_anchors.size() <= anchor)
            m_anchors.resize(anchor + 1);
        m_anchors[anchor] = n;
    }

    // Puts a node where the events stand: the root, a map's key, or a map's value.
    // Returns where it went (nullptr for a key, or a node that is skipped).
    ConfigNode* Place(const YAML::Mark& m, ConfigNode n, YAML::anchor_t anchor)
    {
        if (m_skip > 0 || m_tooLarge)
            return nullptr;
        if (++m_nodes > MaxNodes) {
            Overflow(m);
            return nullptr;
        }
        n.line = m.line + 1;
        n.column = m.column + 1;
        if (anchor)
            Remember(anchor, n);
        if (m_stack.empty()) {
            if (m_rootSet)
                return nullptr;
            m_rootSet = true;
            m_root = std::move(n);
            return &m_root;
        }
        Frame& f = m_stack.back();
        if (!f.haveKey) {
            f.haveKey = true;
            if (n.kind != ConfigNode::Kind::Scalar)
                Problem(m, f.node->key, ConfigReason::WantsValue);
            f.key = std::move(n);
            return nullptr;
        }
        f.haveKey = false;
        const ConfigNode& key = f.key;
        if (key.kind != ConfigNode::Kind::Scalar)
            return nullptr;
        const auto earlier = f.seen.find(key.text);
        if (earlier != f.seen.end()) {
            const std::string parentPath = PathOf(m_stack.size() - 1);
            const std::string path = parentPath.empty() ? key.text : parentPath + "." + key.text;
            m_problems.push_back({key.line, key.column, path, ConfigReason::DuplicateKey,
                                  std::to_string(earlier->second), {}});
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
        return &f.node->children.back();
    }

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

// A text of the language file, or the English one when the file has none (a
// language file made for an older version).
std::string Text(const char* key, const char* english) { return GetLangTextOr(key, english); }

}  // namespace

const ConfigNode* ConfigNode::Find(const std::string& k) const
{
    for (const ConfigNode& c : children)
        if (c.key == k)
            return &c;
    return nullptr;
}

ConfigNode& ConfigNode::Child(const std::string& k, int atLine, int atColumn)
{
    for (ConfigNode& c : children)
        if (c.key == k)
            return c;
    kind = Kind::Map;
    ConfigNode c;
    c.key = k;
    c.keyLine = c.line = atLine;
    c.keyColumn = c.column = atColumn;
    children.push_back(std::move(c));
    return children.back();
}

bool ReadConfigTree(std::string_view text, ConfigNode& root, std::vector<ConfigNote>& problems)
{
    const std::size_t before = problems.size();
    root = ConfigNode{};
    if (text.size() > MaxConfigurationBytes || text.find('\0') != std::string_view::npos) {
        problems.push_back({1, 1, "", ConfigReason::NotText, {}, {}});
        return false;
    }
    std::istringstream in{std::string(text)};
    try {
        YAML::Parser parser(in);
        TreeBuilder builder(root, problems);
        parser.HandleNextDocument(builder);
        if (builder.TooLarge())
            return false;
    } catch (const YAML::Exception& e) {
        problems.push_back({e.mark.line + 1, e.mark.column + 1, "", ConfigReason::Syntax, e.msg, {}});
        return false;
    }
    if (root.line <= 0)
        root.line = root.column = 1;
    // A duplicate key leaves the rest readable: its problems are reported with the others.
    for (std::size_t i = before; i < problems.size(); ++i)
        if (problems[i].reason != ConfigReason::DuplicateKey && problems[i].reason != ConfigReason::WantsValue)
            return false;
    return true;
}

std::string ConfigReasonText(ConfigReason reason)
{
    switch (reason) {
    case ConfigReason::Syntax: return Text("IDS_CFG_SYNTAX", "not YAML:");
    case ConfigReason::NotText: return Text("IDS_CFG_NOT_TEXT", "not a configuration: not text, or larger than 1 MiB");
    case ConfigReason::NoVersion: return Text("IDS_CFG_NO_VERSION", "not a configuration: it does not begin with the line qx741_configuration: 1");
    case ConfigReason::NewerVersion: return Text("IDS_CFG_NEWER_VERSION", "made for a newer version of the format:");
    case ConfigReason::TooDeep: return Text("IDS_CFG_TOO_DEEP", "nested or repeated far deeper than a configuration is");
    case ConfigReason::UnknownKey: return Text("IDS_CFG_UNKNOWN_KEY", "unknown key");
    case ConfigReason::DuplicateKey: return Text("IDS_CFG_DUPLICATE_KEY", "the key was already given on line");
    case ConfigReason::DuplicateChannel: return Text("IDS_CFG_DUPLICATE_CHANNEL", "the channel was already given on line");
    case ConfigReason::WantsMap: return Text("IDS_CFG_WANTS_MAP", "keys are wanted below this key");
    case ConfigReason::WantsValue: return Text("IDS_CFG_WANTS_VALUE", "a single value is wanted here");
    case ConfigReason::NoSuchChannel: return Text("IDS_CFG_NO_SUCH_CHANNEL", "no such channel number");
    case ConfigReason::NotAllowed: return Text("IDS_CFG_NOT_ALLOWED", "value not allowed:");
    case ConfigReason::NotFrequency: return Text("IDS_CFG_NOT_FREQUENCY", "not a frequency in MHz:");
    case ConfigReason::OutOfBand: return Text("IDS_CFG_OUT_OF_BAND", "frequency outside the band of this radio:");
    case ConfigReason::InBandHole: return Text("IDS_CFG_IN_BAND_HOLE", "frequency between the two bands of this radio:");
    case ConfigReason::TwoTransmitForms: return Text("IDS_CFG_TWO_TX_FORMS", "give tx, or offset and direction, not both");
    case ConfigReason::NeedsReceive: return Text("IDS_CFG_NEEDS_RX", "a channel not in use needs rx");
    case ConfigReason::Locked: return Text("IDS_CFG_LOCKED", "channels 100-128 are locked by setting.ini");
    case ConfigReason::CompanderLocked: return Text("IDS_CFG_COMPANDER_LOCKED", "the compander is locked by setting.ini");
    case ConfigReason::NoPort: return Text("IDS_CFG_NO_PORT", "no port number in column Port");
    case ConfigReason::PortNotListed: return Text("IDS_CFG_PORT_NOT_LISTED", "a row for a port that is not in the list:");
    case ConfigReason::PortWithoutRow: return Text("IDS_CFG_PORT_WITHOUT_ROW", "no row for port");
    case ConfigReason::NotAValue: return Text("IDS_CFG_NOT_A_VALUE", "not a value of a radio: the version of the file format");
    case ConfigReason::CellBeyondHeader: return Text("IDS_CFG_CELL_BEYOND_HEADER", "a cell beyond the columns of the header row:");
    case ConfigReason::ErrorEnd: break;
    case ConfigReason::Snapped: return Text("IDS_CFG_SNAPPED", "moved onto the grid, stored as");
    case ConfigReason::NameCut: return Text("IDS_CFG_NAME_CUT", "name cut to the length of the field, stored as");
    case ConfigReason::NameEnded: return Text("IDS_CFG_NAME_ENDED", "name has characters the radio cannot show, left out; stored as");
    }
    return {};
}

std::string ConfigNoteText(const std::string& file, const ConfigNote& note)
{
    std::string text = file + ":" + std::to_string(note.line) + ":" + std::to_string(note.column) + ": ";
    if (!note.IsError())
        text += Text("IDS_CFG_NOTE", "note:") + " ";
    if (!note.path.empty())
        text += note.path + ": ";
    text += ConfigReasonText(note.reason);
    const bool plain = note.reason == ConfigReason::DuplicateKey ||
                       note.reason == ConfigReason::DuplicateChannel ||
                       note.reason == ConfigReason::NewerVersion ||
                       note.reason == ConfigReason::PortWithoutRow ||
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
