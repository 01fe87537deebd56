#include "configuration/ConfigTree.h"

#include "config/Lang.h"

#include "configuration/YamlCpp.h"

#include <map>

namespace varo {

namespace {

// The format is four levels deep; aliases may repeat a part many times over.
constexpr int MaxDepth = 6;
constexpr int MaxNodes = 20000;

struct Builder {
    std::vector<ConfigNote>& problems;
    int nodes = 0;
    bool tooLarge = false;

    void Problem(const YAML::Mark& m, const std::string& path, ConfigReason r, const std::string& detail = {})
    {
        problems.push_back({m.line + 1, m.column + 1, path, r, detail, {}});
    }

    void Convert(const YAML::Node& in, ConfigNode& out, const std::string& path, int depth)
    {
        if (tooLarge)
            return;
        if (++nodes > MaxNodes || depth > MaxDepth) {
            tooLarge = true;
            Problem(in.Mark(), path, ConfigReason::TooDeep);
            return;
        }
        const YAML::Mark m = in.Mark();
        out.line = m.line + 1;
        out.column = m.column + 1;
        switch (in.Type()) {
        case YAML::NodeType::Scalar:
            out.kind = ConfigNode::Kind::Scalar;
            out.text = in.Scalar();
            return;
        case YAML::NodeType::Sequence:
            out.kind = ConfigNode::Kind::Sequence;
            return;
        case YAML::NodeType::Map:
            break;
        default:
            out.kind = ConfigNode::Kind::Null;
            return;
        }
        out.kind = ConfigNode::Kind::Map;
        std::map<std::string, int> seen;
        for (auto it = in.begin(); it != in.end() && !tooLarge; ++it) {
            const YAML::Node& k = it->first;
            const YAML::Mark km = k.Mark();
            if (!k.IsScalar()) {
                Problem(km, path, ConfigReason::WantsValue);
                continue;
            }
            const std::string key = k.Scalar();
            const std::string childPath = path.empty() ? key : path + "." + key;
            const auto earlier = seen.find(key);
            if (earlier != seen.end()) {
                Problem(km, childPath, ConfigReason::DuplicateKey, std::to_string(earlier->second));
                continue;
            }
            seen.emplace(key, km.line + 1);
            ConfigNode child;
            child.key = key;
            child.keyLine = km.line + 1;
            child.keyColumn = km.column + 1;
            Convert(it->second, child, childPath, depth + 1);
            // A value left empty ("rx:") sits at its key.
            if (child.kind == ConfigNode::Kind::Null || child.line <= 0) {
                child.line = child.keyLine;
                child.column = child.keyColumn;
            }
            out.children.push_back(std::move(child));
        }
    }
};

std::string Replace(std::string text, const std::string& mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), value);
    return text;
}

// A text of the language file, or the English one when the file has none (a
// language file made for an older version).
std::string Text(const char* key, const char* english)
{
    std::string t = GetLangText(key);
    return t == "Not Found" ? english : t;
}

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
    YAML::Node doc;
    try {
        doc = YAML::Load(std::string(text));
    } catch (const YAML::Exception& e) {
        problems.push_back({e.mark.line + 1, e.mark.column + 1, "", ConfigReason::Syntax, e.msg, {}});
        return false;
    }
    Builder b{problems};
    try {
        b.Convert(doc, root, "", 0);
    } catch (const YAML::Exception& e) {
        problems.push_back({e.mark.line + 1, e.mark.column + 1, "", ConfigReason::Syntax, e.msg, {}});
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
    case ConfigReason::ErrorEnd: break;
    case ConfigReason::Snapped: return Text("IDS_CFG_SNAPPED", "moved onto the grid, stored as");
    case ConfigReason::NameCut: return Text("IDS_CFG_NAME_CUT", "name cut to the length of the field, stored as");
    case ConfigReason::NameEnded: return Text("IDS_CFG_NAME_ENDED", "name ends at a character the radio cannot show, stored as");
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
        text += " (" + Replace(Text("IDS_CFG_ALLOWED", "allowed: %1"), "%1", note.allowed) + ")";
    return text;
}

}  // namespace varo
