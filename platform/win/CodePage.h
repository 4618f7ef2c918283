#pragma once
// Code-page conversions in place of MultiByteToWideChar / WideCharToMultiByte.
// UTF-8 is converted here directly; every other code page goes through iconv.

#include <cstddef>
#include <string>

namespace win {

constexpr unsigned CP_ACP = 0;  // the process's ANSI code page
constexpr unsigned CP_UTF8 = 65001;

// The process's "ANSI code page": a setting, CP936 (GBK) unless changed.
void SetAnsiCodePage(unsigned codePage);
unsigned GetACP();

// Bytes in codePage to UTF-16. Malformed bytes become U+FFFD, as the platform
// converter does without its strict flag. False only when the code page is unknown.
bool MultiByteToUtf16(unsigned codePage, const char* data, size_t length, std::u16string& out);

// UTF-16 to bytes in codePage. A character the code page cannot hold becomes
// defaultChar (and *usedDefault is set); a lone surrogate becomes U+FFFD in UTF-8
// and defaultChar elsewhere. False only when the code page is unknown.
bool Utf16ToMultiByte(unsigned codePage, const char16_t* data, size_t length, std::string& out,
                      char defaultChar = '?', bool* usedDefault = nullptr);

}  // namespace win
