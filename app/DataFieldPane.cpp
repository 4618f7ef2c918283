/*
 * Builds and drives the rows of the data-field pane. Refill copies each data binding of the
 * folders into a row with its icon, its mapped field and its option list. The command methods read
 * those rows and hand the user's choices to the active document through the hooks. The rows and
 * the data-set name are the only state, and Refill or Clear replaces them whole, so a row index
 * given to ChooseField or DoubleClick holds only until the next refill. Each command looks the
 * document up again through activeDocument on every call.
 */
#include "app/DataFieldPane.h"

#include <json/value.h>

#include <algorithm>
#include <cstdio>

#include "app/ClientData.h"
#include "app/ClientDoc.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"

namespace datafield {

// Maps each of the five binding kinds to its icon's resource id; any other kind yields 0, which
// rows keep as no icon.
unsigned KindIconResource(int kind) {
    switch (kind) {
        case tarnok::DataBinding::kText:
            return 486;
        case tarnok::DataBinding::kImage:
            return 484;
        case tarnok::DataBinding::kBarcode:
            return 483;
        case tarnok::DataBinding::kBarcode2D:
            return 485;
        case tarnok::DataBinding::kGrid:
            return 487;
        default:
            return 0;
    }
}

std::u16string SampleDataText(const std::vector<std::u16string>& names) {
    Json::Value sample(Json::objectValue);
    const std::string format = tarnok::WideStringToUtf8(kSampleFormat);
    for (size_t i = 0; i < names.size(); ++i) {
        char value[64];
        // Positions count from 1, so the third name gets the format filled with 3; snprintf keeps
        // the UTF-8 result within the 64-byte buffer by truncating it.
        std::snprintf(value, sizeof value, format.c_str(), static_cast<int>(i + 1));
        // Keyed with the name's length, so a name holding a NUL stays whole.
        const std::string key = tarnok::WideStringToUtf8(names[i]);
        // Assigning by key makes a repeated name overwrite the earlier member, so it keeps the
        // later position: names a, b, a give a with 3 and b with 2.
        sample[key] = value;
    }
    return tarnok::Utf8StringToWide(tarnok::WriteStyledJson(sample));
}

}  // namespace datafield

void DataFieldPaneController::Refill(const std::u16string& dataSetName,
                                     const std::map<std::u16string, std::u16string>& fieldMapping,
                                     const std::map<std::u16string, int>& fieldTypes) {
    dataSetName_ = dataSetName;
    rows_.clear();
    // Without folders the pane keeps the data-set name but shows no rows.
    if (!folders_) return;
    // Every row offers the same list: an empty first entry for no field, then the field names in
    // the map's key order. The field types themselves are not used here.
    std::vector<std::u16string> options{std::u16string()};
    for (const auto& [field, type] : fieldTypes) options.push_back(field);
    for (const auto& binding : folders_->dataFields) {
        // Null bindings are skipped, so a row index need not equal the binding's position in the
        // folders' list.
        if (!binding) continue;
        DataFieldRow row;
        row.elementId = binding->elementId;
        row.kind = binding->kind;
        row.name = binding->name;
        // A name without a mapping keeps an empty value, which matches the empty first option.
        if (auto it = fieldMapping.find(binding->name); it != fieldMapping.end()) row.value = it->second;
        row.options = options;
        row.icon = datafield::KindIconResource(binding->kind);
        rows_.push_back(std::move(row));
    }
}

void DataFieldPaneController::Clear() {
    dataSetName_.clear();
    rows_.clear();
}

bool DataFieldPaneController::CanChooseDataSet() const {
    return hooks_.activeDocument && hooks_.activeDocument() != nullptr;
}

bool DataFieldPaneController::ChooseDataSet() {
    CQOVClientDoc* doc = hooks_.activeDocument ? hooks_.activeDocument() : nullptr;
    return doc && doc->ChooseDataSet();
}

void DataFieldPaneController::ClearDataSet() {
    if (CQOVClientDoc* doc = hooks_.activeDocument ? hooks_.activeDocument() : nullptr) doc->ClearDataSet();
}

void DataFieldPaneController::ShowSampleData() {
    std::vector<std::u16string> names;
    names.reserve(rows_.size());
    for (const DataFieldRow& row : rows_) names.push_back(row.name);
    if (hooks_.showSampleData) hooks_.showSampleData(datafield::SampleDataText(names));
}

bool DataFieldPaneController::ChooseField(int row, const std::u16string& field) {
    // The row index comes from the view; anything outside the current rows is refused before the
    // document is looked up.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    CQOVClientDoc* doc = hooks_.activeDocument ? hooks_.activeDocument() : nullptr;
    if (!doc) return false;
    DataFieldRow& r = rows_[static_cast<size_t>(row)];
    // Only a value from the row's own list is accepted, so the empty entry clears a mapping and an
    // unknown field name changes nothing.
    if (std::find(r.options.begin(), r.options.end(), field) == r.options.end()) return false;
    r.value = field;
    doc->SetFieldMapping(r.name, field);
    return true;
}

bool DataFieldPaneController::DoubleClick(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    CQOVClientDoc* doc = hooks_.activeDocument ? hooks_.activeDocument() : nullptr;
    if (!doc) return false;
    doc->SelectElementById(rows_[static_cast<size_t>(row)].elementId);
    return true;
}
