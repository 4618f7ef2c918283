#include "platform/win/CodePage.h"

#include <errno.h>
#include <iconv.h>

#include <atomic>
#include <map>
#include <memory>

namespace win {
namespace {

std::atomic<unsigned> gAnsiCodePage{936};

unsigned Resolve(unsigned cp) { return cp == CP_ACP ? gAnsiCodePage.load() : cp; }

std::string IconvName(unsigned cp) {
    switch (cp) {
        case 936:
            return "GBK";
        case 54936:
            return "GB18030";
        case 950:
            return "BIG5";
        case 932:
            return "CP932";
        case 949:
            return "CP949";
        case 20127:
            return "ASCII";
        case 28591:
            return "ISO-8859-1";
        case 1200:
            return "UTF-16LE";
        default:
            return "CP" + std::to_string(cp);
    }
}

struct IconvDeleter {
    void operator()(void* cd) const {
        if (cd) iconv_close(static_cast<iconv_t>(cd));
    }
};
using IconvHandle = std::unique_ptr<void, IconvDeleter>;

// One converter per direction and code page per thread: opening iconv is costly
// and a converter must not be shared between threads.
iconv_t Converter(unsigned cp, bool toUtf16) {
    thread_local std::map<std::pair<unsigned, bool>, IconvHandle> cache;
    auto key = std::make_pair(cp, toUtf16);
    auto it = cache.find(key);
    if (it != cache.end()) {
        iconv_t cd = static_cast<iconv_t>(it->second.get());
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return cd;
    }
    std::string name = IconvName(cp);
    iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    cache.emplace(key, IconvHandle(cd));
    return cd;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void Utf8ToUtf16(const unsigned char* s, size_t n, std::u16string& out) {
    out.reserve(out.size() + n);
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need;
        char32_t c;
        char32_t min;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, c = b & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < n && (s[j] & 0xC0) == 0x80) {
            c = (c << 6) | (s[j] & 0x3F);
            ++j;
            ++got;
        }
        if (got < need || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // Replace the maximal invalid subpart with one U+FFFD.
            out.push_back(0xFFFD);
            i = (got == 0) ? i + 1 : j;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i = j;
    }
}

void Utf16ToUtf8(const char16_t* s, size_t n, std::string& out) {
    out.reserve(out.size() + n * 3);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
}

}  // namespace

void SetAnsiCodePage(unsigned codePage) {
    if (codePage != CP_ACP) gAnsiCodePage = codePage;
}

unsigned GetACP() { return gAnsiCodePage.load(); }

bool MultiByteToUtf16(unsigned codePage, const char* data, size_t length, std::u16string& out) {
    out.clear();
    unsigned cp = Resolve(codePage);
    if (cp == CP_UTF8) {
        Utf8ToUtf16(reinterpret_cast<const unsigned char*>(data), length, out);
        return true;
    }
    iconv_t cd = Converter(cp, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = const_cast<char*>(data);
    size_t inLeft = length;
    char16_t buf[512];
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buf);
        size_t oLeft = sizeof(buf);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, (sizeof(buf) - oLeft) / sizeof(char16_t));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or a truncated sequence at the end: one replacement per bad byte.
            out.push_back(0xFFFD);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

bool Utf16ToMultiByte(unsigned codePage, const char16_t* data, size_t length, std::string& out,
                      char defaultChar, bool* usedDefault) {
    out.clear();
    if (usedDefault) *usedDefault = false;
    unsigned cp = Resolve(codePage);
    if (cp == CP_UTF8) {
        Utf16ToUtf8(data, length, out);
        return true;
    }
    iconv_t cd = Converter(cp, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(data));
    size_t inLeft = length * sizeof(char16_t);
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof(buf);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, sizeof(buf) - oLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A character the code page lacks, or a lone surrogate: skip one
            // code point and write the default character in its place.
            char16_t u = *reinterpret_cast<char16_t*>(in);
            size_t skip = 2;
            if (u >= 0xD800 && u <= 0xDBFF && inLeft >= 4) {
                char16_t next = *reinterpret_cast<char16_t*>(in + 2);
                if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
            }
            if (skip > inLeft) skip = inLeft;
            in += skip;
            inLeft -= skip;
            out.push_back(defaultChar);
            if (usedDefault) *usedDefault = true;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

}  // namespace win
