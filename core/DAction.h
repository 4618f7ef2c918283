#pragma once
// One undo snapshot: deep copies of the paper and of every element, ids and
// selection numbers included. Pictures, icon paths and barcode symbols are
// shared with the live elements, so a snapshot keeps them alive as long as it
// lives.

#include <memory>
#include <vector>

#include "core/DElement.h"
#include "core/DPaper.h"

namespace tarnok {

class DAction {
public:
    int index = 0;
    int kind = 0;
    DPaper paper;
    std::vector<std::unique_ptr<DElement>> elements;

    DAction() = default;
    DAction(const DAction&) = delete;
    DAction& operator=(const DAction&) = delete;
    virtual ~DAction();

    // Fills the snapshot from the canvas's paper and elements (ascending ids).
    void Capture(const DPaper& paper, const DElementMap& elements);
    // Replaces the canvas's elements and paper with copies of the snapshot.
    // Copies point at the given paper.
    void Restore(DPaper& paper, DElementMap& elements) const;
};

// A copy of the element that keeps its id, made by its type code; null when the
// element's class does not match its code or the code is not stored (0 or
// unknown). The copy belongs to paper.
std::unique_ptr<DElement> CopyElementKeepingId(const DElement& element, DPaper* paper);

}  // namespace tarnok
