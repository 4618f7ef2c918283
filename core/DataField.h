#pragma once
// A bindable data field (name and description) and a named group of them: the
// label's own data fields, which the design canvas keeps and hands to the
// creation wizards, and the groups of the data-field catalogue.

#include <memory>
#include <string>
#include <vector>

namespace tarnok {

struct DataField {
    std::u16string name;
    std::u16string description;
};

using DataFieldList = std::vector<std::unique_ptr<DataField>>;

// A group owns its fields; clearing a list deletes what it holds.
struct DataFieldGroup {
    std::u16string name;
    DataFieldList fields;
};

using DataFieldGroupList = std::vector<std::unique_ptr<DataFieldGroup>>;

}  // namespace tarnok
