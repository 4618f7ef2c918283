#pragma once
// The print-side paper (one label cell and the sheet it sits on) and the
// label's RFID write definition.

#include <json/value.h>

#include <string>
#include <vector>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

class KPaper : public KElement {
public:
    KPaper() : KElement(KTypePaper, true) {}

    // Fills every field from the image's paper block for the target dpi.
    void InitFromHeader(int dpi, const vmq::PaperBlock& block);
    // One label cell at the origin: background fill, grey outside rounded corners.
    void DrawBackground(int monochrome, Gdiplus::Graphics* g) const;
    void Draw(int monochrome, Gdiplus::Graphics* g) override { DrawBackground(monochrome, g); }
    void WriteSvgBackground(std::string& out) const;
    void WriteSvg(std::string& out) const override { WriteSvgBackground(out); }
    void WriteSvgHeader(std::string& out, const char* extraAttributes) const;

    double scaleX = 0, scaleY = 0, pointScale = 0;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int labelWidth = 0, labelHeight = 0, rowGap = 0, columnGap = 0;
    int offsetHorizontal = 0, offsetVertical = 0;
    int dpi = 203;
    int marginLeftDots = 0, marginTopDots = 0, marginRightDots = 0, marginBottomDots = 0;
    int labelWidthDots = 0, labelHeightDots = 0;
    int designDpi = 203;
    int background = -1;
    int cornerRadius = 0;
    int texture = 0;
    int rows = 1, columns = 1;
    int rowGapDots = 0, columnGapDots = 0;
    int rotation = 0;
    int offsetHorizontalDots = 0, offsetVerticalDots = 0;
    std::u16string labelId, language;

private:
    // Paper lengths: integer product first, then the division.
    int PaperDots(int v) const;
};

// The RFID write definition kept in the paper's RFID JSON.
class RfidSpec {
public:
    bool ParseJson(const std::vector<char>& utf8Json);
    bool ParseJson(const std::string& utf8Json) {
        return ParseJson(std::vector<char>(utf8Json.begin(), utf8Json.end()));
    }
    // The value for one record, UTF-8. False (out empty) on every failure.
    bool EvaluateValue(bool useDefault, const char* recordJson, int length, std::string& out) const;
    void Reset() { *this = RfidSpec(); }

    bool valid = false;
    int type = 0;
    int hex = 1;
    int formatType = 0;
    int mimeType = -1;
    int areaType = 0;
    int readonly = 0;
    std::u16string dataSource, format, text;
};

}  // namespace tarnok
