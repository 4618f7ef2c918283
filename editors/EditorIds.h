#pragma once
// Control ids shared by the editor dialogs: the same id means the same control
// and behaviour in every dialog that has it.

namespace editors::ids {

inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kLineColour = 13018;  // line, frame, font or fore colour
inline constexpr int kFillColour = 13019;  // fill or background colour, with "无"
inline constexpr int kFontCaption = 13205;
inline constexpr int kFontButton = 13206;
inline constexpr int kLineWidth = 13213;
inline constexpr int kLineWidthSpin = 13223;
inline constexpr int kDataSourceCheck = 13220;
inline constexpr int kDataSourceName = 13222;
inline constexpr int kDataSourceCheckAlt = 13203;
inline constexpr int kDataSourceNameAlt = 13202;
inline constexpr int kPickDataField = 14046;
inline constexpr int kPenStyle = 14054;
inline constexpr int kAngle = 15006;
inline constexpr int kAngleSpin = 15007;
inline constexpr int kAngle0 = 15008;
inline constexpr int kAngle90 = 15009;
inline constexpr int kAngle180 = 15010;
inline constexpr int kAngle270 = 15011;
inline constexpr int kPickSerial = 15226;
inline constexpr int kSerialName = 15225;
inline constexpr int kFormatText = 15227;
inline constexpr int kFormatButton = 15228;

}  // namespace editors::ids
