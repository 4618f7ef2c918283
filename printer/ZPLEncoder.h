#pragma once
// ZPL II: native lines, boxes, ellipses, table and grid borders, 1-D and 2-D
// codes; everything else (texts, pictures, diamonds, icons, word art, dashed
// and oblique lines) as a download graphic "TEMP.GRF" recalled right after it
// is sent. The default encoder of the print context.

#include <string>
#include <string_view>
#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

struct Graphic;

class ZPLEncoder : public BaseEncoder {
public:
    ZPLEncoder(const KPaper* paper, int copies, int fullSetup);

    void Begin() override;
    void End() override;
    void DrawLine(KLine* line) override;
    void DrawBox(KBox* box) override;
    void DrawEllipse(KEllipse* ellipse) override;
    void DrawText(KLabel* label) override;
    void DrawImage(KImage* image) override;
    void DrawTable(KTable* table) override;
    void DrawBarcode1D(KBarcode* barcode) override;
    void DrawBarcode2D(KBarcode2D* barcode) override;
    void DrawDiamond(KDiamond* diamond) override;
    void DrawPath(KPath* path) override;
    void DrawWordArt(KWordArt* wordArt) override;
    void DrawGrid(KGrid* grid) override;
    void WriteRfid(const RfidSpec* spec, const std::string& value) override;
    void GetOutput(std::vector<char>& out) override;

    // Field data as it goes after ^FD: UTF-8, with ^, ~, the ^FH escape
    // character "_" and control bytes written as hex escapes so that no value
    // can end the field or start a command, and CR LF reach the code. True when an escape was needed (the
    // field then needs "^FH_" before its ^FD).
    static bool EscapeFieldData(std::string_view utf8, std::string& out);

    std::vector<char> output;

private:
    // The download text, then the recall format at the pivot mapped plus the
    // graphic's offset.
    void WriteRecall(const Graphic& graphic, win::POINT pivot, const char* recall);
    // Recall A (with ^BY1,,10).
    void WriteGraphicCommand(const Graphic& graphic, win::POINT pivot) override;
    // A text graphic the run lets the printer keep: its download under its
    // stored name the first time, then only the recall. False when it goes
    // out as every other graphic does.
    bool WriteStoredText(const Graphic& graphic, win::POINT pivot);
    // A text graphic with recall B; a failed one is recorded as not written.
    void WriteText(bool ok, const Graphic& graphic, win::POINT pivot, const KElement* element);
    // A horizontal or vertical border: native ^GB when solid, else a graphic.
    void Segment(const BorderSegment& segment, int pen, int dashStyle, const KElement* owner);
    // ^FH_ (only when needed), ^FD, the escaped data, ^FS CR LF.
    void AppendFieldData(std::string_view prefix, std::string_view utf8);
    // A code as a graphic; false, with nothing written, when none came of it.
    bool BarcodeAsGraphic(const KElement* barcode);
};

}  // namespace tarnok
