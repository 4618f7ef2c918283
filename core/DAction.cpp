#include "core/DAction.h"

#include "core/DBarcode.h"
#include "core/DElementKinds.h"

namespace tarnok {

std::unique_ptr<DElement> CopyElementKeepingId(const DElement& e, DPaper* paper) {
    // The rubber band and unknown codes are never stored.
    const DElementKind* kind = FindElementKind(e.type);
    if (kind == nullptr) return nullptr;
    std::unique_ptr<DElement> copy = kind->copy(e);
    if (copy) copy->paper = paper;
    return copy;
}

DAction::~DAction() = default;

void DAction::Capture(const DPaper& source, const DElementMap& map) {
    paper = source;
    elements.clear();
    elements.reserve(map.size());
    for (const auto& [id, element] : map) {
        if (!element) continue;
        if (auto copy = CopyElementKeepingId(*element, &paper)) elements.push_back(std::move(copy));
    }
}

void DAction::Restore(DPaper& target, DElementMap& map) const {
    map.clear();
    target = paper;
    for (const auto& element : elements) {
        if (!element) continue;
        auto copy = CopyElementKeepingId(*element, &target);
        if (!copy) continue;
        if (auto* barcode = dynamic_cast<DBarcode*>(copy.get())) barcode->Regenerate();
        int id = copy->id;
        map[id] = std::move(copy);
    }
}

}  // namespace tarnok
