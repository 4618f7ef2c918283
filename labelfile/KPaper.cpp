#include "labelfile/KPaper.h"

#include <cmath>
#include <cstdio>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

namespace tarnok {

int KPaper::PaperDots(int v) const { return RoundDots((static_cast<double>(v) * dpi) / 2540.0); }

void KPaper::InitFromHeader(int targetDpi, const vmq::PaperBlock& b) {
    marginLeft = ToTenths(b.marginLeft);
    marginTop = ToTenths(b.marginTop);
    marginRight = ToTenths(b.marginRight);
    marginBottom = ToTenths(b.marginBottom);
    labelWidth = ToTenths(b.labelWidth);
    labelHeight = ToTenths(b.labelHeight);
    rowGap = ToTenths(b.rowGap);
    columnGap = ToTenths(b.columnGap);
    offsetHorizontal = ToTenths(b.offsetHorizontal);
    offsetVertical = ToTenths(b.offsetVertical);
    dpi = targetDpi;
    marginLeftDots = PaperDots(b.marginLeft);
    marginTopDots = PaperDots(b.marginTop);
    marginRightDots = PaperDots(b.marginRight);
    marginBottomDots = PaperDots(b.marginBottom);
    labelWidthDots = PaperDots(b.labelWidth);
    labelHeightDots = PaperDots(b.labelHeight);
    designDpi = b.dpi;
    background = b.backgroundColor;
    cornerRadius = b.cornerRadius;
    texture = b.texture;
    rows = b.rows;
    columns = b.columns;
    rowGapDots = PaperDots(b.rowGap);
    columnGapDots = PaperDots(b.columnGap);
    rotation = b.rotation;
    offsetHorizontalDots = PaperDots(b.offsetHorizontal);
    offsetVerticalDots = PaperDots(b.offsetVertical);
    labelId = Utf8StringToWide(b.id);
    language = Utf8StringToWide(b.language);
    scaleX = scaleY = dpi / 2540.0;
    pointScale = dpi / 72.0;
}

void KPaper::DrawBackground(int, Gdiplus::Graphics* g) const {
    const int w = labelWidthDots, h = labelHeightDots;
    const int r = PaperDots(cornerRadius);
    if (r > 0) {
        g->Clear(Gdiplus::Color(0xFFC0C0C0));
        Gdiplus::GraphicsPath path;
        const int d = 2 * r, right = w - 2, bottom = h - 2;
        path.AddArc(0, 0, d, d, 180.0f, 90.0f);
        path.AddLine(r, 0, right - r, 0);
        path.AddArc(right - d, 0, d, d, 270.0f, 90.0f);
        path.AddLine(right, r, right, bottom - r);
        path.AddArc(right - d, bottom - d, d, d, 0.0f, 90.0f);
        path.AddLine(right - r, bottom, r, bottom);
        path.AddArc(0, bottom - d, d, d, 90.0f, 90.0f);
        path.AddLine(0, bottom - r, 0, r);
        path.CloseFigure();
        g->SetClip(&path);
    } else {
        g->SetClip(Gdiplus::Rect(0, 0, w, h));
    }
    // A background of "none" fills white: its colour bytes are all 0xFF.
    Gdiplus::SolidBrush brush(OpaqueArgb(background));
    g->FillRectangle(&brush, 0, 0, w, h);
    g->ResetClip();
}

void KPaper::WriteSvgHeader(std::string& out, const char* extraAttributes) const {
    int cols = columns < 1 ? 1 : columns, rws = rows < 1 ? 1 : rows;
    int width = labelWidthDots, height = labelHeightDots;
    if (cols > 1)
        width = labelWidthDots * cols + (cols - 1) * columnGapDots + marginRightDots + marginLeftDots;
    if (rws > 1) height = labelHeightDots * rws + (rws - 1) * rowGapDots + marginBottomDots + marginTopDots;
    out +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\""
        " preserveAspectRatio=\"xMidYMid meet\"";
    if (extraAttributes && *extraAttributes) out += extraAttributes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "0,0,%d,%d", width, height);
    out += " viewBox=\"";
    out += buf;
    out += '"';
    SvgInt(out, "data-width", width);
    SvgInt(out, "data-height", height);
    out += ">";
}

void KPaper::WriteSvgBackground(std::string& out) const {
    out += "<rect";
    SvgInt(out, "x", 0);
    SvgInt(out, "y", 0);
    SvgInt(out, "width", labelWidthDots);
    SvgInt(out, "height", labelHeightDots);
    SvgInt(out, "stroke-width", 1);
    out += " stroke=\"rgb(204,204,204)\"";
    if (background > 0) SvgColor(out, "fill", background);
    out += "/>";
}

// ------------------------------------------------------------------ RFID

bool RfidSpec::ParseJson(const std::vector<char>& utf8Json) {
    Reset();
    Json::Value root;
    if (!tarnok::ParseJson(std::string(utf8Json.begin(), utf8Json.end()), root)) return false;
    if (!root.isNull() && !root.isObject()) return false;
    if (!root.isObject()) return false;  // null has neither "mimeType" nor "text"
    const Json::Value& mime = root["mimeType"];
    const Json::Value& txt = root["text"];
    if (!IsJsonInteger(mime) || !txt.isString()) return false;
    mimeType = mime.asInt();
    text = Utf8StringToWide(txt.asString());
    auto takeInt = [&root](const char* key, int& field) {
        const Json::Value& v = root[key];
        if (IsJsonInteger(v)) field = v.asInt();
    };
    takeInt("type", type);
    takeInt("hex", hex);
    takeInt("areaType", areaType);
    takeInt("readonly", readonly);
    const Json::Value& ds = root["dataSource"];
    if (ds.isString() && !ds.asString().empty()) {
        dataSource = Utf8StringToWide(ds.asString());
        const Json::Value& fmt = root["format"];
        const Json::Value& ft = root["formatType"];
        if (fmt.isString() && !fmt.asString().empty() && IsJsonInteger(ft)) {
            formatType = ft.asInt();
            format = Utf8StringToWide(fmt.asString());
        }
    }
    valid = true;
    return true;
}

bool RfidSpec::EvaluateValue(bool useDefault, const char* recordJson, int length, std::string& out) const {
    out.clear();
    std::u16string value;
    if (dataSource.empty()) {
        value = text;
    } else {
        if (!recordJson || length < 1) return false;
        size_t n = 0;
        while (n < static_cast<size_t>(length) && recordJson[n]) ++n;
        Json::Value record;
        if (!tarnok::ParseJson(std::string(recordJson, n), record)) return false;
        if (!record.isNull() && !record.isObject()) return false;
        bool ok = format.empty()
                      ? JsonGetTextWide(record, dataSource.c_str(), value)
                      : FormatFieldValue(true, formatType, format.c_str(), dataSource.c_str(), record, value);
        if (!ok) {
            if (!useDefault) return false;
            value = text;
        }
    }
    if (value.empty()) return false;
    if (hex) {
        if (value.size() % 2) return false;
        for (char16_t c : value) {
            bool digit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            if (!digit) return false;
        }
    }
    out = WideStringToUtf8(value);
    return true;
}

}  // namespace tarnok
