#pragma once
// Text elements drawn into a raster, black on white, with the print-side
// text's font sizing, alignment, wrapping, shrinking and line spacing. Reversed
// text is drawn as its negative (a white rectangle behind black characters, or
// plain black on white when the background fills the whole box); the chain
// then emits it in the opposite polarity.

#include "core/TextLayout.h"
#include "platform/win/WinTypes.h"
#include "printer/Raster.h"

namespace tarnok {

// text: the bound value; font: lfHeight in dots; width x height: the text box
// in dots; hAlign 1 centre, 2 right, else left; vAlign 1 centre, 2 bottom,
// else top; lineSpacing in percent (0 and 100: normal). Null for a null or
// empty text or a text that measures empty. An unpaired surrogate prints as
// U+FFFD, as on the page, rather than losing the whole text. units: the box
// and font as the label stores them, where known (an over-long text is then
// cut, wrapped and shrunk where the designer and the page do it).
BitmapPtr RasterizeText(const char16_t* text, const win::LOGFONTW* font, int width, int height, int hAlign,
                        int vAlign, int lineSpacing, bool autoSize, bool singleLine, bool reverse,
                        bool fillBox, bool shrinkToFit, TextUnits units = {});

}  // namespace tarnok
