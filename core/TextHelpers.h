#pragma once
// Free helpers every subsystem calls: UTF-16 <-> UTF-8 <-> ANSI conversions,
// hex/URL/HTML/base64 encoders, strict integer parsing, time formatting and
// calendar arithmetic, the rounding rule of label geometry, random tokens, MD5,
// directory helpers and GUID texts. None keeps state, throws or locks.
//
// Model text is UTF-16 (std::u16string). A length argument of -1 means "up to the
// terminating NUL"; any other length is taken as given, embedded NULs included.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tarnok {

// ---- conversions (each clears its output first) ----
std::u16string& Utf8ToWide(const char* text, int length, std::u16string& out);
bool Utf8ToWideBuffer(const char* text, int length, std::vector<char16_t>& out);
std::u16string Utf8StringToWide(const std::string& text);
std::u16string Utf8CStrToWide(const char* text);
std::u16string& Utf8StringToWideInto(const std::string& text, std::u16string& out);

std::string& WideToUtf8(const char16_t* text, int length, std::string& out);
bool WideToUtf8Buffer(const char16_t* text, int length, std::vector<char>& out);
std::string WideStringToUtf8(const std::u16string& text);
std::string WideCStrToUtf8(const char16_t* text);
std::string& WideStringToUtf8Into(const std::u16string& text, std::string& out);

// UTF-16 to the process's ANSI code page (default CP936); characters the code
// page cannot hold become '?'.
bool WideToAnsiBuffer(const char16_t* text, int length, std::vector<char>& out);
// The ANSI code page back to UTF-16 (malformed bytes become U+FFFD).
std::u16string AnsiToWide(const char* text, int length);

// ---- encoders and parsers ----
std::string& BytesToHex(const char* data, int length, std::string& out);
bool UrlEncode(const char16_t* text, int length, std::u16string& out);
bool HtmlEscape(const std::u16string& in, std::u16string& out);
void Base64Encode(const unsigned char* data, int length, std::string& out);
bool Base64EncodeUtf8(const std::u16string& in, std::u16string& out);
bool Base64Decode(std::vector<char>& out, const char* text, int length);
// Strict: optional sign then ASCII digits only; a lone sign is 0; a value
// outside the int range is refused.
bool ParseIntWide(const std::u16string& text, int* out);
bool ParseIntNarrow(const std::string& text, int* out);
// Equal but for the letter case of ASCII letters (names the system matches
// as Windows does: ini keys, port types, font families, file extensions).
bool EqualsIgnoringAsciiCase(const std::u16string& a, const std::u16string& b);

// ---- time (seconds since 1970 UTC, broken down in the local zone) ----
using time64_t = int64_t;
bool FormatTime(time64_t t, std::u16string& out, const char16_t* format);
bool IsLeapYear(int year);
time64_t AddYears(time64_t t, int years);
time64_t AddMonths(time64_t t, int months);

// ---- numbers, tokens, digests ----
// x > 0: floor(x + 0.5), otherwise ceil(x - 0.5), in single precision.
int RoundHalfAwayFromZero(float x);
bool MakeRandomToken(std::string& out);

class Md5Hash {
public:
    Md5Hash();
    void Update(const void* data, unsigned length);
    std::string HexDigest();  // 32 upper-case hex digits; finalises on first call

private:
    void Transform(const uint8_t block[64]);
    uint32_t state_[4];
    uint32_t count_[2];  // bits, low word first
    uint8_t buffer_[64];
    uint8_t digest_[16];
    bool finalised_ = false;
};

// ---- files and ids (paths are UTF-16 with '/' separators) ----
bool IsDirectory(const char16_t* path);
bool CreateDirectoryPath(const char16_t* path);
bool DeletePathTree(const char16_t* path);

bool NewGuidStringA(std::string& out);
bool NewGuidStringW(std::u16string& out);
// True when text has the label-id form XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX
// (36 characters, hex digits of either case in the five groups).
bool IsGuidString(const std::u16string& text);
bool IsGuidString(const std::string& text);

}  // namespace tarnok
