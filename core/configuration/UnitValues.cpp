/*
 * Turns a CSV table of settings into one memory image per radio. Both public readers go through
 * ReadTable, which notes problems and goes on where it can, and builds from each accepted row a
 * configuration tree plus a flat list of its cells. UnitImages applies those trees, one at a time,
 * to fresh copies of the base image, and UnitValuesText reads a finished image back to say what it
 * really holds. StationRows joins these two for a roster. Rows can exist beside problems, so the
 * result of UnitImages has to be checked before its images are used.
 */
#include "configuration/UnitValues.h"

#include "configuration/Configuration.h"
#include "document/VaroDoc.h"
#include "link/Station.h"
#include "lists/CsvReader.h"

#include <cstring>

#include <algorithm>
#include <map>

namespace varo {

namespace {

// "COM3" or "3" -> 3; 0 when neither.
int PortNumber(const std::string& cell)
{
    std::string s = cell;
    // The prefix is cut only when something follows it: "COM12" becomes "12", while a bare "COM"
    // stays whole, fails the digit test and gives 0.
    if (s.size() > 3 && EqualNoCase(s.substr(0, 3), "COM")) s = s.substr(3);
    // At most three digits reach std::stoi, so it can neither throw nor overflow; "0003" is
    // refused for its length alone.
    if (s.empty() || s.size() > 3 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = std::stoi(s);
    // The digit test lets 0 and 256 to 999 through; they end here as 0.
    return n >= 1 && n <= 255 ? n : 0;
}

// Empty parts are kept: "channels.5.name" gives three parts, "a..b" gives "a", "" and "b", and an
// empty path gives one empty part, so the result always has at least one.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// The table of values per radio (roster false: one row per port, in the order of
// ports) or a station's roster (true: see ReadRoster).
UnitTable ReadTable(std::string_view text, const std::vector<int>& ports, bool roster)
{
    UnitTable table;
    auto problem = [&](int line, int column, const std::string& path, ConfigReason r,
                       const std::string& detail) {
        table.problems.push_back({line, column, path, r, detail, {}});
    };
    const CsvReader reader(text);
    if (text.size() > MaxConfigurationBytes || !reader.IsText()) {
        problem(1, 1, "", ConfigReason::NotText, {});
        return table;
    }
    std::vector<CsvRecord> records = reader.Records(',');
    // With blank records gone, the first one left is the header. Each record carries its own line,
    // so the positions reported do not shift.
    records.erase(
        std::remove_if(records.begin(), records.end(), [](const CsvRecord& r) { return r.IsBlank(); }),
        records.end());
    // -1 means that no Port column was found; only a roster may go on with that.
    int portColumn = -1;
    std::map<std::string, int> columnOf;
    std::vector<int> keyColumns;
    if (!records.empty()) {
        const CsvRecord& header = records.front();
        for (std::size_t c = 0; c < header.cells.size(); ++c) {
            const std::string name = TrimCell(header.cells[c]);
            // Only the first Port column gives the ports; a second one falls through and is
            // treated as a key.
            if (EqualNoCase(name, "Port") && portColumn < 0) {
                portColumn = int(c);
                continue;
            }
            if (name.empty()) continue;
            // Every file's first key, which no radio holds: a column of it would
            // pass as a value and set nothing.
            if (name == ConfigurationVersionKey) {
                problem(header.line, int(c) + 1, name, ConfigReason::NotAValue, {});
                continue;
            }
            if (columnOf.count(name)) {
                problem(header.line, int(c) + 1, name, ConfigReason::DuplicateKey,
                        std::to_string(header.line));
                continue;
            }
            columnOf[name] = int(c);
            keyColumns.push_back(int(c));
            table.keys.push_back(name);
        }
    }
    if (portColumn < 0 && !roster) {
        problem(records.empty() ? 1 : records.front().line, 1, "Port", ConfigReason::NoPort, {});
        return table;
    }
    if (records.empty()) return table;  // a roster without even a header: no rows
    const CsvRecord& header = records.front();
    std::map<int, int> lineOfPort;
    std::vector<UnitRow> rows;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records[i];
        // A row may have fewer cells than the header; a Port cell it lacks reads as blank.
        const std::string portCell = portColumn >= 0 && std::size_t(portColumn) < r.cells.size()
                                         ? TrimCell(r.cells[std::size_t(portColumn)])
                                         : std::string();
        // 0 stands for no port. In a roster a blank cell and a bad one such as "COM0" both give 0,
        // so the checks below also look at portCell to tell them apart.
        const int port = roster && portCell.empty() ? 0 : PortNumber(portCell);
        if (!port && !roster) {
            problem(r.line, portColumn + 1, "Port", ConfigReason::NoPort, portCell);
            continue;
        }
        if (!port && !portCell.empty()) {
            problem(r.line, portColumn + 1, "Port", ConfigReason::NoPort, portCell);
            continue;
        }
        if (port && std::find(ports.begin(), ports.end(), port) == ports.end()) {
            problem(r.line, portColumn + 1, "Port", ConfigReason::PortNotListed,
                    "COM" + std::to_string(port));
            continue;
        }
        if (!roster && lineOfPort.count(port)) {
            problem(r.line, portColumn + 1, "Port", ConfigReason::DuplicateKey,
                    std::to_string(lineOfPort[port]));
            continue;
        }
        // Refused rows leave no entry here: if the only row meant for port 4 says "COMX", a plain
        // table reports both that cell and COM4 as having no row.
        lineOfPort[port] = r.line;
        // A value past the header's last column has no key: refused, not dropped.
        // (Blank cells there set nothing, as anywhere.)
        for (std::size_t c = header.cells.size(); c < r.cells.size(); ++c)
            if (const std::string cell = TrimCell(r.cells[c]); !cell.empty()) {
                // One problem per row is enough. The row is still built, but the table is no
                // longer Ok.
                problem(r.line, int(c) + 1, "", ConfigReason::CellBeyondHeader, cell);
                break;
            }
        UnitRow row;
        row.port = port;
        row.line = r.line;
        row.values.kind = ConfigNode::Kind::Map;
        row.values.line = r.line;
        row.values.column = 1;
        for (int c : keyColumns) {
            const std::string value =
                std::size_t(c) < r.cells.size() ? TrimCell(r.cells[std::size_t(c)]) : std::string();
            if (value.empty()) continue;
            const std::string path = TrimCell(header.cells[std::size_t(c)]);
            // The path is walked down from the row's root, "channels.5.name" through "channels"
            // and "5" to "name", and the last node becomes the scalar. Each step passes the cell's
            // position, so that a value refused later can be traced to it.
            ConfigNode* node = &row.values;
            for (const std::string& part : SplitPath(path))
                node = &node->Child(part, r.line, c + 1);
            node->kind = ConfigNode::Kind::Scalar;
            node->text = value;
            row.cells.emplace_back(path, value);
        }
        rows.push_back(std::move(row));
    }
    if (roster) {
        table.rows = std::move(rows);
        return table;
    }
    // A missing row has no line of its own, so the problem points at the header's Port cell.
    for (int port : ports)
        if (!lineOfPort.count(port))
            problem(header.line, portColumn + 1, "Port", ConfigReason::PortWithoutRow,
                    "COM" + std::to_string(port));
    // In the order of the ports given.
    for (int port : ports)
        for (UnitRow& row : rows)
            if (row.port == port) table.rows.push_back(std::move(row));
    return table;
}

}  // namespace

UnitTable ReadUnitTable(std::string_view text, const std::vector<int>& ports)
{
    return ReadTable(text, ports, false);
}

UnitTable ReadRoster(std::string_view text, const std::vector<int>& ports)
{
    return ReadTable(text, ports, true);
}

std::string UnitValuesText(const UnitRow& row, const uint8_t* image, const BandLimits& limits,
                           const ConfigVocabulary& words)
{
    // The configuration of the image says each value in the words an export uses,
    // after every rule applied (a name cut or ended, a frequency snapped).
    ConfigNode stored;
    // Notes about the text just written say nothing of the row, so they are dropped.
    std::vector<ConfigNote> unused;
    ReadConfigTree(WriteConfiguration(image, limits, words), stored, unused);
    std::string text;
    for (const auto& cell : row.cells) {
        // Once a part is not found, node stays null and the remaining parts are skipped.
        const ConfigNode* node = &stored;
        for (const std::string& part : SplitPath(cell.first))
            if (node) node = node->Find(part);
        // A field the file leaves out: a channel (or FM channel) not in use.
        const std::string value = node && node->IsScalar() ? node->text : "(not in use)";
        text += (text.empty() ? "" : ", ") + cell.first + "=" + value;
    }
    return text;
}

bool UnitImages(const CVaroDoc& base, const UnitTable& table, const ChannelLocks& locks,
                const ConfigVocabulary& words, std::vector<std::vector<uint8_t>>& images,
                std::vector<ConfigNote>& notes)
{
    images.clear();
    notes = table.problems;
    CVaroDoc doc;
    for (const UnitRow& row : table.rows) {
        // doc is reused for all rows, so its image is set back to the base each time; otherwise
        // the values of one row would carry over into the next.
        std::memcpy(doc.Image(), base.Image(), ImageSize);
        const ConfigResult r =
            ApplyConfigTree(doc.Image(), base.Limits(), row.values, ConfigMode::Merge, locks, words);
        notes.insert(notes.end(), r.notes.begin(), r.notes.end());
        doc.FixUpImage();
        // An image is added even when the row's values gave errors, so images[i] belongs to
        // table.rows[i]; StationRows relies on that pairing.
        images.emplace_back(doc.Image(), doc.Image() + ImageSize);
    }
    // The stable sort keeps notes on the same cell in the order they were made, the table's own
    // problems first.
    std::stable_sort(notes.begin(), notes.end(), [](const ConfigNote& a, const ConfigNote& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return std::none_of(notes.begin(), notes.end(), [](const ConfigNote& n) { return n.IsError(); });
}

bool StationRows(const CVaroDoc& base, const UnitTable* roster, const ChannelLocks& locks,
                 const ConfigVocabulary& words, std::vector<StationRow>& rows, std::vector<ConfigNote>& notes)
{
    rows.clear();
    notes.clear();
    if (!roster) {
        CVaroDoc doc;
        std::memcpy(doc.Image(), base.Image(), ImageSize);
        doc.FixUpImage();
        // The lone row has number 0 and port 0; roster rows count from 1.
        rows.push_back({0, 0, {}, std::vector<uint8_t>(doc.Image(), doc.Image() + ImageSize)});
        return true;
    }
    std::vector<std::vector<uint8_t>> images;
    // On failure rows stays empty and notes holds the reasons.
    if (!UnitImages(base, *roster, locks, words, images, notes)) return false;
    for (size_t i = 0; i < roster->rows.size() && i < images.size(); ++i)
        rows.push_back({int(i) + 1, roster->rows[i].port,
                        UnitValuesText(roster->rows[i], images[i].data(), base.Limits(), words), images[i]});
    return true;
}

}  // namespace varo
