#pragma once

#include <QString>
#include <vector>

// What the stock-take window offers to choose from. Read on the calling thread's context;
// database errors reach the caller.
namespace countwell::stocktakewin {

struct Choice {
    QString code;
    QString name;
};

// The locations gUserID is assigned to, by name.
std::vector<Choice> userLocations();

// The product groups, by description.
std::vector<Choice> productGroups();

} // namespace countwell::stocktakewin
