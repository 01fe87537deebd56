#pragma once
// The stock channel lists shipped with the program (the folder stock/ of the shipped
// files): CSV files in the columns the program exports, each beginning with lines
// "# ..." that say what the list is and what law limits transmitting on it.
#include "lists/ChannelList.h"

#include <string>
#include <vector>

namespace varo {

struct StockList {
    std::string name;         // the file's base name: "pmr446"
    std::string path;         // the file
    std::string description;  // its comment lines, joined by a blank
};

// The stock lists of shippedFolder/stock, ordered by name; none when it is missing.
std::vector<StockList> ShippedStockLists(const std::string& shippedFolder);

// The list named name (a StockList name, case ignored): its text without the comment
// lines, ready for the list reader. False with error ("no stock list NAME; the stock
// lists are: ...", or the file's path and the system's reason) otherwise.
bool ReadStockList(const std::string& shippedFolder, const std::string& name, StockList& list,
                   std::string& text, std::string& error);

// The rows of a list that store a channel with transmit off (receive only): the
// weather and marine lists are all such, and their import says so.
int ReceiveOnlyRows(const ChannelList& list);

}  // namespace varo
