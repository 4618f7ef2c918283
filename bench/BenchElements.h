#pragma once
// The 500 elements the canvas benchmarks paint: single-line texts, Code 128s,
// QR Codes, boxes, ellipses and lines in turn, 25 to a row on a 200 x 150 mm
// label, pushed as one undo step.

#include <memory>
#include <string>

#include "core/DBarcode.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DText.h"
#include "ui/UIBaseCanvas.h"

namespace benchelements {

// Adds the elements to the canvas's label; answers the one in the middle (a box).
inline tarnok::DElement* AddFiveHundred(tarnok::UIBaseCanvas& canvas) {
    using namespace tarnok;
    DPaper* p = &canvas.paper;
    DElement* middle = nullptr;
    for (int i = 0; i < 500; ++i) {
        const int x = (i % 25) * 790 + 50, y = (i / 25) * 740 + 50;
        std::unique_ptr<DElement> e;
        switch (i % 6) {
            case 0: {
                auto t = std::make_unique<DLabelSingleline>(p);
                t->content = t->defaultContent = u"品名 " + std::u16string(1, char16_t(u'A' + i % 26));
                t->Relayout(true);
                e = std::move(t);
                break;
            }
            case 1: {
                auto b = std::make_unique<DBarcode>(p);
                b->symbology = u"Code 128";
                b->content = u"A" + std::u16string(1, char16_t(u'0' + i % 10));
                b->narrowWidth = 1;
                b->symbolHeight = 500;
                b->Regenerate();
                e = std::move(b);
                break;
            }
            case 2: {
                auto q = std::make_unique<DBarcode2D>(p);
                q->symbology = u"QR Code";
                q->content = u"https://t.invalid/" + std::u16string(1, char16_t(u'a' + i % 26));
                q->magnificationX = q->magnificationY = 2;
                q->Regenerate(true);
                e = std::move(q);
                break;
            }
            case 3:
                e = std::make_unique<DBox>(p, POINT{0, 0}, POINT{600, 400});
                break;
            case 4:
                e = std::make_unique<DEllipse>(p, POINT{0, 0}, POINT{600, 400});
                break;
            default:
                e = std::make_unique<DLine>(p, POINT{0, 0}, POINT{600, 300});
                break;
        }
        e->Offset(x - e->Rect().left, y - e->Rect().top);
        if (i == 249) middle = e.get();
        const int id = e->id;
        canvas.elements[id] = std::move(e);
    }
    canvas.PushUndo(kUndoAdd);
    return middle;
}

}  // namespace benchelements
