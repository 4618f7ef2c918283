// What the rest of the system asks the canvas about its data bindings: the
// serial factors in use and their sample numbers, the bound field names, the
// sample and default records and the print rows of the designer's Print.

#include <algorithm>
#include <set>

#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DImage.h"
#include "core/DText.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "ui/UIBaseCanvas.h"

namespace tarnok {

namespace {

// The serial binding of a text, 1-D or 2-D code: its flag and its factor id
// and name fields; null pointers for every other element.
struct SerialFields {
    const std::u16string* dataSource = nullptr;
    bool flag = false;
    std::u16string* factorId = nullptr;
    std::u16string* factorName = nullptr;
};

SerialFields SerialOf(DElement& e) {
    if (auto* text = dynamic_cast<DLabel*>(&e))
        return {&text->dataSource, text->serialFactor != 0, &text->serialFactorId, &text->serialFactorName};
    if (auto* code = dynamic_cast<DBarcode*>(&e))
        return {&code->dataSource, code->serialFactor, &code->serialFactorId, &code->serialFactorName};
    if (auto* code2 = dynamic_cast<DBarcode2D*>(&e))
        return {&code2->dataSource, code2->serialFactor, &code2->serialFactorId, &code2->serialFactorName};
    return {};
}

bool IsSerialBound(const SerialFields& s) {
    return s.dataSource != nullptr && !s.dataSource->empty() && s.flag && !s.factorId->empty();
}

void Unbind(DElement& e) {
    if (auto* text = dynamic_cast<DLabel*>(&e)) text->serialFactor = 0;
    if (auto* code = dynamic_cast<DBarcode*>(&e)) code->serialFactor = false;
    if (auto* code2 = dynamic_cast<DBarcode2D*>(&e)) code2->serialFactor = false;
    SerialFields s = SerialOf(e);
    s.factorId->clear();
    s.factorName->clear();
}

// The typed content of a bound text or code, or null.
const std::u16string* DefaultValueOf(const DElement& e, const std::u16string** dataSource) {
    if (auto* text = dynamic_cast<const DLabel*>(&e)) {
        *dataSource = &text->dataSource;
        return &text->defaultContent;
    }
    if (auto* code = dynamic_cast<const DBarcode*>(&e)) {
        *dataSource = &code->dataSource;
        return &code->defaultContent;
    }
    if (auto* code2 = dynamic_cast<const DBarcode2D*>(&e)) {
        *dataSource = &code2->dataSource;
        return &code2->defaultContent;
    }
    return nullptr;
}

}  // namespace

void UIBaseCanvas::CollectFlowBindings(FlowBindingList& out) const {
    std::set<std::u16string> seen;
    for (const auto& [id, e] : elements) {
        SerialFields s = SerialOf(*e);
        if (!IsSerialBound(s) || !seen.insert(*s.factorId).second) continue;
        out.emplace_back(*s.factorId, *s.factorName);
    }
}

void UIBaseCanvas::ApplyFlowDefinitions(const FlowBindingList& definitions) {
    for (const auto& [factor, sample] : definitions) {
        for (auto& [id, e] : elements) {
            SerialFields s = SerialOf(*e);
            if (!IsSerialBound(s) || *s.factorId != factor) continue;
            if (sample.empty()) {
                Unbind(*e);
            } else if (auto* text = dynamic_cast<DLabel*>(e.get())) {
                text->SetText(sample.c_str());
            } else if (auto* code = dynamic_cast<DBarcode*>(e.get())) {
                code->SetContent(sample.c_str());  // refused when the symbology cannot encode it
            } else if (auto* code2 = dynamic_cast<DBarcode2D*>(e.get())) {
                code2->SetContent(sample.c_str());
            }
        }
    }
}

void UIBaseCanvas::BuildDefaultRecord(Json::Value& record) const {
    for (const auto& [id, e] : elements) {
        const std::u16string* dataSource = nullptr;
        if (const std::u16string* value = DefaultValueOf(*e, &dataSource)) {
            if (!dataSource->empty()) record[WideStringToUtf8(*dataSource)] = WideStringToUtf8(*value);
            continue;
        }
        auto* grid = dynamic_cast<const DGrid*>(e.get());
        if (grid == nullptr || grid->dataSource.empty()) continue;
        Json::Value rows(Json::arrayValue);
        if (!grid->columns.empty()) {
            Json::Value row(Json::objectValue);
            for (const auto& column : grid->columns)
                row[WideStringToUtf8(column->dataSource)] = WideStringToUtf8(column->value);
            for (int i = 0; i < grid->rows; ++i) rows.append(row);
        }
        record[WideStringToUtf8(grid->dataSource)] = rows;
    }
}

void UIBaseCanvas::BuildSampleRecord(Json::Value& record) const {
    record["$页码$"] = 1;
    record["$总页数$"] = 100;
    BuildDefaultRecord(record);
}

void UIBaseCanvas::BuildPrintData(std::string& out) const {
    Json::Value record(Json::objectValue);
    BuildDefaultRecord(record);
    // The sheet's bound keeps this to a few thousand records whatever the paper says.
    int columns = std::max(paper.columns, 1), rows = std::max(paper.rows, 1);
    vmq::BoundSheet(columns, rows);
    Json::Value array(Json::arrayValue);
    const int copies = rows > 1 || columns > 1 ? rows * columns : 1;
    for (int i = 0; i < copies; ++i) array.append(record);
    out = WriteStyledJson(array);
}

void UIBaseCanvas::CollectDataFieldNames(Json::Value& array) const {
    if (elements.empty()) return;
    std::set<std::u16string> seen;
    auto add = [&](const std::u16string& name) {
        if (!name.empty() && seen.insert(name).second) array.append(WideStringToUtf8(name));
    };
    for (const auto& [id, e] : elements) {
        const std::u16string* dataSource = nullptr;
        if (DefaultValueOf(*e, &dataSource) != nullptr)
            add(*dataSource);
        else if (auto* image = dynamic_cast<const DImage*>(e.get()))
            add(image->dataSource);
        else if (auto* grid = dynamic_cast<const DGrid*>(e.get()))
            add(grid->dataSource);
    }
    add(u"$打印份数$");
}

void UIBaseCanvas::BuildDataFieldListText(std::string& out) const {
    Json::Value array(Json::arrayValue);
    CollectDataFieldNames(array);
    out = WriteStyledJson(array);
}

void UIBaseCanvas::BuildDataFieldListJson(std::u16string& out) const {
    std::string text;
    BuildDataFieldListText(text);
    out = Utf8StringToWide(text);
}

}  // namespace tarnok
