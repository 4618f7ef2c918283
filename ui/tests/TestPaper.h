#pragma once
// The paper a test's new label is laid out on: one label of the size given,
// without margins or gaps, white unless the test says otherwise.

#include <string>
#include <utility>

#include "core/DPaper.h"

namespace tarnok::test {

inline DPaper LabelPaper(int width, int height, std::u16string id, int dpi = 203,
                         win::COLORREF background = 0xFFFFFF) {
    DPaper paper;
    paper.labelWidth = width;
    paper.labelHeight = height;
    paper.dpi = dpi;
    paper.backgroundColor = background;
    paper.id = std::move(id);
    return paper;
}

}  // namespace tarnok::test
