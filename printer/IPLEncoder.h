#pragma once
// IPL: every element, lines and tables included, goes to the printer as an IPL
// packed graphic framed by STX and ETX at the element's own dot position. A
// turned page only swaps the width and length of the set-up; each graphic is
// turned by its element's own angle.

#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

class IPLEncoder : public BaseEncoder {
public:
    IPLEncoder(const KPaper* paper, int copies, int fullSetup);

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
    void GetOutput(std::vector<char>& out) override;

    // STX, ETX, ESC, ETB, CAN, SI, RS, US.
    char controlBytes[8];
    std::vector<char> output;

private:
    enum Control { STX, ETX, ESC, ETB, CAN, SI, RS, US };
    // STX, the text, ETX.
    void Command(const char* text);
    void Command(char control, const char* text);
    // Frames a graphic, or records the element as missing when there is none.
    void Put(bool ok, const Graphic& graphic, const KElement* element);
    // An element through the graphic chain at its own angle and position.
    template <class Element>
    bool GraphicAt(const Element& element, Graphic& out) const;
    template <class Element>
    void PutElement(const Element& element);
    // A table or grid border as a stroke of the pen's width along its length.
    void Segment(const BorderSegment& segment, int pen, int dashStyle, const KElement* owner);
};

}  // namespace tarnok
