#include "editors/PropertiesController.h"

#include <cstdlib>
#include <string>

#include "editors/DialogHost.h"
#include "editors/FloatEdit.h"
#include "editors/FontUnits.h"
#include "editors/PaperWizard.h"
#include "ui/UIBaseCanvas.h"

namespace editors {

namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::u16string Trim(const std::u16string& text) {
    size_t begin = text.find_first_not_of(u" \t");
    if (begin == std::u16string::npos) return std::u16string();
    size_t end = text.find_last_not_of(u" \t");
    return text.substr(begin, end - begin + 1);
}

// A whole number typed into a row: digits with an optional minus sign.
bool ParseInteger(const std::u16string& text, long long& value) {
    std::u16string t = Trim(text);
    size_t i = !t.empty() && t[0] == u'-' ? 1 : 0;
    if (i == t.size() || t.size() > 12) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9') return false;
    value = std::strtoll(Narrow(t).c_str(), nullptr, 10);
    return true;
}

}  // namespace

void PropertiesController::SetCanvas(tarnok::UIBaseCanvas* canvas) {
    canvas_ = canvas;
    rows_.clear();
    entries_.clear();
    shownId_ = -1;
}

void PropertiesController::FillEntries() {
    entries_.clear();
    entries_.emplace_back(u"纸张", 0);
    if (!canvas_) return;
    for (const auto& [id, e] : canvas_->elements) {
        // Appended, not `" " + std::to_string(id)`: GCC 12 takes that insert at
        // the front for an overlapping copy (a false -Wrestrict).
        std::string number = " ";
        number += std::to_string(id);
        entries_.emplace_back(e->GetTypeName() + std::u16string(number.begin(), number.end()), id);
    }
}

void PropertiesController::ShowPaper() {
    FillEntries();
    if (!canvas_) return;
    rows_ = PaperRows(canvas_->paper);
    shownId_ = 0;
}

void PropertiesController::ShowElement(const tarnok::DElement* element) {
    FillEntries();
    if (!canvas_ || !element) return;
    PropertyRows rows = ElementRows(*element);
    // A kind without a list leaves the grid as it was.
    if (rows.empty()) return;
    rows_ = std::move(rows);
    shownId_ = element->id;
}

void PropertiesController::Reload() {
    if (!canvas_ || shownId_ < 0) return;
    if (shownId_ == 0) {
        rows_ = PaperRows(canvas_->paper);
        return;
    }
    auto it = canvas_->elements.find(shownId_);
    if (it == canvas_->elements.end()) {
        // The element is gone: what the pane shows with nothing selected.
        ShowPaper();
        return;
    }
    rows_ = ElementRows(*it->second);
}

const PropertyRow* PropertiesController::Find(const std::u16string& key) const {
    for (const PropertyRow& r : rows_)
        if (r.Key() == key) return &r;
    return nullptr;
}

void PropertiesController::SelectEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    int id = entries_[index].second;
    if (hooks_.selectElement) {
        hooks_.selectElement(id);
        return;
    }
    // "纸张" selects nothing and leaves the selection as it was.
    if (!canvas_ || id == 0 || canvas_->elements.count(id) == 0) return;
    canvas_->SelectById(id);
    canvas_->NotifySelectionChanged();
}

PropertiesController::Outcome PropertiesController::Changed() {
    if (hooks_.changed) {
        hooks_.changed();
    } else if (canvas_->listeners.properties) {
        canvas_->listeners.properties->OnPropetiesChanged(canvas_);
    }
    Reload();
    return Outcome::Changed;
}

PropertiesController::Outcome PropertiesController::Refuse() {
    Reload();
    return Outcome::Refused;
}

PropertiesController::Outcome PropertiesController::Commit(const std::u16string& key,
                                                           const std::u16string& text) {
    const PropertyRow* found = Find(key);
    if (!canvas_ || !found || !found->IsSent()) return Outcome::Ignored;
    const PropertyRow row = *found;  // the rows are rebuilt below
    tarnok::PropertyValue value;
    switch (row.kind) {
        case RowKind::Length: {
            std::u16string t = Trim(text);
            if (!CFloatEdit::IsPlainNumber(t, row.minimum < 0)) return Refuse();
            double mm = std::strtod(Narrow(t).c_str(), nullptr);
            // The canvas's own reading: the integer part of mm × 100.
            double units = mm * 100.0;
            if (units < row.minimum - 1e-3 || units >= row.maximum + 1.0) return Refuse();
            value = static_cast<float>(mm);
            break;
        }
        case RowKind::Integer: {
            long long n = 0;
            if (!ParseInteger(text, n) || n < row.minimum || n > row.maximum) return Refuse();
            value = static_cast<int32_t>(n);
            break;
        }
        case RowKind::Text:
        case RowKind::Style:
            // A pick-only row takes one of its options and nothing else.
            if (!row.options.empty() && row.pickOnly) {
                bool known = false;
                for (const std::u16string& o : row.options) known = known || o == text;
                if (!known) return Refuse();
            }
            value = text;
            break;
        case RowKind::Colour: {
            win::COLORREF c = 0;
            if (!ParseRowColour(row, Trim(text), c)) return Refuse();
            value = static_cast<int32_t>(c);
            break;
        }
        case RowKind::Font:
        case RowKind::File:
            return Outcome::Ignored;
    }

    const bool dpi = row.elementId == 0 && row.name == u"DPI";
    if (dpi && std::get<int32_t>(value) != canvas_->paper.dpi) {
        // The same question as the paper wizard's: every element's size in
        // dots changes with the DPI.
        if (!hooks_.ask || hooks_.ask(kMsgDpiChange) != IDYES) return Refuse();
    }
    if (!canvas_->SetElementProperty(row.elementId, row.SentName().c_str(), &value)) return Refuse();
    if (dpi) {
        // Lay the label out again at the new resolution, as the paper wizard's
        // change does.
        canvas_->SetPaperParamsWithDpi(canvas_->paper);
    }
    return Changed();
}

PropertiesController::Outcome PropertiesController::CommitFont(const std::u16string& key,
                                                               const win::LOGFONTW& dialogFont,
                                                               int screenDpi) {
    const PropertyRow* found = Find(key);
    if (!canvas_ || !found || !found->IsSent() || found->kind != RowKind::Font) return Outcome::Ignored;
    const int elementId = found->elementId;
    win::LOGFONTW f = dialogFont;
    int pixels = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight;
    int points = PixelsToPoints(pixels, screenDpi > 0 ? screenDpi : 96);
    if (points < 1) return Refuse();
    // The canvas's font setter takes the height as negative points.
    f.lfHeight = -points;
    if (!canvas_->SetElementFont(elementId, u"字体", &f)) return Refuse();
    return Changed();
}

}  // namespace editors
