/*
 * Finds the CSV files in the stock folder and splits each into a description and the text for the
 * list reader. Nothing is cached: a lookup by name scans the folder again, picks the entry, then
 * reads that file a second time for its text. Failures come back as error texts or an empty
 * result, not as exceptions of its own.
 */
#include "lists/StockLists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace varo {

namespace {

const char CommentMark = '#';
const char Extension[] = ".csv";

bool EndsWith(const std::string& s, const std::string& end)
{
    // Strictly longer, so a file called just ".csv" is no list with an empty name; the comparison
    // is case-sensitive.
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Splits a file into its comment lines (their text after "# ") and the rest.
void SplitComments(const std::string& all, std::string& description, std::string& rest)
{
    std::size_t at = 0;
    description.clear();
    // Only the unbroken run of marked lines at the top is taken; a later line starting with the
    // mark stays in rest. "# A\r\n#\n# B\n1,2" gives description "A B" and rest "1,2".
    while (at < all.size() && all[at] == CommentMark) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(at + 1, end - at - 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : line.substr(first);
        if (!line.empty()) description += (description.empty() ? "" : " ") + line;
        // A last line without a newline ends at the end of the text, so stepping past it would
        // make substr throw.
        at = end == all.size() ? end : end + 1;
    }
    rest = all.substr(at);
}

bool ReadWhole(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

std::vector<StockList> ShippedStockLists(const std::string& shippedFolder)
{
    std::vector<StockList> lists;
    const std::string folder = shippedFolder + "/stock";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return lists;
    while (const dirent* e = readdir(dir)) {
        const std::string file = e->d_name;
        if (!EndsWith(file, Extension)) continue;
        StockList l;
        l.name = file.substr(0, file.size() - std::strlen(Extension));
        l.path = folder + "/" + file;
        std::string all, rest, error;
        // A file that cannot be read is still listed, with an empty description.
        if (ReadWhole(l.path, all, error)) SplitComments(all, l.description, rest);
        lists.push_back(l);
    }
    closedir(dir);
    // readdir gives no fixed order.
    std::sort(lists.begin(), lists.end(),
              [](const StockList& a, const StockList& b) { return a.name < b.name; });
    return lists;
}

bool ReadStockList(const std::string& shippedFolder, const std::string& name, StockList& list,
                   std::string& text, std::string& error)
{
    const std::vector<StockList> lists = ShippedStockLists(shippedFolder);
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const StockList& l) {
        return strcasecmp(l.name.c_str(), name.c_str()) == 0;
    });
    if (found == lists.end()) {
        error = "no stock list " + name + "; the stock lists are:";
        for (const StockList& l : lists)
            error += " " + l.name;
        if (lists.empty()) error += " none (" + shippedFolder + "/stock has none)";
        return false;
    }
    list = *found;
    std::string all;
    // On failure list is already filled in, but text keeps its old value.
    if (!ReadWhole(list.path, all, error)) return false;
    SplitComments(all, list.description, text);
    return true;
}

int ReceiveOnlyRows(const ChannelList& list)
{
    // A txCount of zero is not counted, nor is an empty row whatever its txCount.
    return int(std::count_if(list.rows.begin(), list.rows.end(),
                             [](const ListRow& row) { return !row.empty && row.txCount < 0; }));
}

}  // namespace varo
