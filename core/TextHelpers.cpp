#include "core/TextHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

#include "platform/win/CodePage.h"
#include "platform/win/System.h"

namespace tarnok {
namespace {

size_t LengthOf(const char* text, int length) {
    return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}

size_t LengthOf(const char16_t* text, int length) {
    if (length >= 0) return static_cast<size_t>(length);
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

std::string ToUtf8Path(const char16_t* path) {
    std::string out;
    WideToUtf8(path, -1, out);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- conversions

bool Utf8ToWideBuffer(const char* text, int length, std::vector<char16_t>& out) {
    out.clear();
    if (!text) return false;
    size_t n = LengthOf(text, length);
    if (n == 0) return false;
    std::u16string w;
    if (!win::MultiByteToUtf16(win::CP_UTF8, text, n, w)) return false;
    out.assign(w.begin(), w.end());
    return !out.empty();
}

std::u16string& Utf8ToWide(const char* text, int length, std::u16string& out) {
    out.clear();
    if (!text) return out;
    size_t n = LengthOf(text, length);
    if (n == 0) return out;
    win::MultiByteToUtf16(win::CP_UTF8, text, n, out);
    return out;
}

std::u16string Utf8StringToWide(const std::string& text) {
    std::u16string out;
    Utf8ToWide(text.data(), static_cast<int>(text.size()), out);
    return out;
}

std::u16string Utf8CStrToWide(const char* text) {
    std::u16string out;
    Utf8ToWide(text, -1, out);
    return out;
}

std::u16string& Utf8StringToWideInto(const std::string& text, std::u16string& out) {
    return Utf8ToWide(text.data(), static_cast<int>(text.size()), out);
}

bool WideToUtf8Buffer(const char16_t* text, int length, std::vector<char>& out) {
    out.clear();
    if (!text) return false;
    size_t n = LengthOf(text, length);
    if (n == 0) return false;
    std::string s;
    if (!win::Utf16ToMultiByte(win::CP_UTF8, text, n, s)) return false;
    out.assign(s.begin(), s.end());
    return !out.empty();
}

std::string& WideToUtf8(const char16_t* text, int length, std::string& out) {
    out.clear();
    if (!text) return out;
    size_t n = LengthOf(text, length);
    if (n == 0) return out;
    win::Utf16ToMultiByte(win::CP_UTF8, text, n, out);
    return out;
}

std::string WideStringToUtf8(const std::u16string& text) {
    std::string out;
    WideToUtf8(text.data(), static_cast<int>(text.size()), out);
    return out;
}

std::string WideCStrToUtf8(const char16_t* text) {
    std::string out;
    WideToUtf8(text, -1, out);
    return out;
}

std::string& WideStringToUtf8Into(const std::u16string& text, std::string& out) {
    return WideToUtf8(text.data(), static_cast<int>(text.size()), out);
}

bool WideToAnsiBuffer(const char16_t* text, int length, std::vector<char>& out) {
    out.clear();
    if (!text) return false;
    size_t n = LengthOf(text, length);
    if (n == 0) return false;
    std::string s;
    if (!win::Utf16ToMultiByte(win::CP_ACP, text, n, s)) return false;
    out.assign(s.begin(), s.end());
    return !out.empty();
}

std::u16string AnsiToWide(const char* text, int length) {
    std::u16string out;
    if (!text) return out;
    size_t n = LengthOf(text, length);
    if (n == 0) return out;
    if (!win::MultiByteToUtf16(win::CP_ACP, text, n, out)) out.clear();
    return out;
}

// ------------------------------------------------------ encoders and parsers

std::string& BytesToHex(const char* data, int length, std::string& out) {
    static const char kDigits[] = "0123456789ABCDEF";
    out.clear();
    if (!data || length <= 0) return out;
    out.resize(static_cast<size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(data[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 0x0F];
    }
    return out;
}

bool UrlEncode(const char16_t* text, int length, std::u16string& out) {
    out.clear();
    if (!text || length < 1) return false;
    auto appendBytes = [&out](const char16_t* units, size_t count) {
        std::string utf8;
        win::Utf16ToMultiByte(win::CP_UTF8, units, count, utf8);
        static const char kDigits[] = "0123456789ABCDEF";
        for (unsigned char b : utf8) {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(kDigits[b >> 4]));
            out.push_back(static_cast<char16_t>(kDigits[b & 0x0F]));
        }
    };
    for (int i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF) {
            if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                out.push_back(c);
            } else {
                appendBytes(&text[i], 1);
            }
        } else if (c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendBytes(&text[i], 2);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool HtmlEscape(const std::u16string& in, std::u16string& out) {
    out.clear();
    if (in.empty()) return false;
    for (char16_t c : in) {
        switch (c) {
            case u'"':
                out += u"&#34;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            case u'\'':
                out += u"&#39;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            default:
                out.push_back(c);
        }
    }
    return true;
}

static const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Base64Encode(const unsigned char* data, int length, std::string& out) {
    out.clear();
    if (!data || length <= 0) return;
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    int i = 0;
    for (; i + 2 < length; i += 3) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    if (i < length) {
        uint32_t v = data[i] << 16;
        if (i + 1 < length) v |= data[i + 1] << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < length ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
}

bool Base64EncodeUtf8(const std::u16string& in, std::u16string& out) {
    out.clear();
    if (in.empty()) return false;
    std::string utf8 = WideStringToUtf8(in);
    std::string b64;
    Base64Encode(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()), b64);
    out.assign(b64.begin(), b64.end());
    return true;
}

namespace {
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

bool Base64Decode(std::vector<char>& out, const char* text, int length) {
    out.clear();
    if (!text || length < 1) return false;
    int n = length;
    if (n == 1 || n == 2) return false;
    int group[4];
    int pending = 0;
    for (int i = 0; i < n - 2; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') continue;
        int v = Base64Value(c);
        if (v < 0) return false;
        group[pending++] = v;
        if (pending == 4) {
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<char>(((group[2] & 3) << 6) | group[3]));
            pending = 0;
        }
    }
    if (pending != 2) return false;
    auto c1 = static_cast<unsigned char>(text[n - 2]);
    auto c2 = static_cast<unsigned char>(text[n - 1]);
    if (c1 == '=' && c2 == '=') {
        out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
        return true;
    }
    int v1 = Base64Value(c1);
    if (v1 < 0) return false;
    if (c2 == '=') {
        out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
        out.push_back(static_cast<char>(((group[1] & 15) << 4) | (v1 >> 2)));
        return true;
    }
    int v2 = Base64Value(c2);
    if (v2 < 0) return false;
    out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
    out.push_back(static_cast<char>(((group[1] & 15) << 4) | (v1 >> 2)));
    out.push_back(static_cast<char>(((v1 & 3) << 6) | v2));
    return true;
}

namespace {
template <typename Str>
bool ParseIntImpl(const Str& text, int* out) {
    if (text.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // Accumulate towards the negative side so INT_MIN parses too.
    long long value = 0;
    for (; i < text.size(); ++i) {
        auto c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    if (out) *out = static_cast<int>(value);
    return true;
}
}  // namespace

bool ParseIntWide(const std::u16string& text, int* out) { return ParseIntImpl(text, out); }
bool ParseIntNarrow(const std::string& text, int* out) { return ParseIntImpl(text, out); }

// ------------------------------------------------------------------------ time

bool FormatTime(time64_t t, std::u16string& out, const char16_t* format) {
    if (!format) return false;
    time_t tt = static_cast<time_t>(t);
    struct tm tmv {};
    if (!localtime_r(&tt, &tmv)) return false;
    std::string fmt = WideCStrToUtf8(format);
    if (fmt.empty()) return false;
    // English day and month names whatever the process locale is.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!c) return false;
    char buf[200 * 4];
    size_t n = strftime_l(buf, sizeof buf, fmt.c_str(), &tmv, c);
    freelocale(c);
    if (n == 0) return false;
    std::u16string text;
    Utf8ToWide(buf, static_cast<int>(n), text);
    if (text.empty() || text.size() > 199) return false;
    out = text;
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

namespace {
time64_t ShiftDate(time64_t t, int years, int months) {
    if (years == 0 && months == 0) return t;
    time_t tt = static_cast<time_t>(t);
    struct tm old {};
    if (!localtime_r(&tt, &old)) return t;
    long long year = static_cast<long long>(old.tm_year) + 1900 + years;
    int month = old.tm_mon;  // 0..11
    if (months != 0) {
        long long total = year * 12 + month + months;
        year = total >= 0 ? total / 12 : -((-total + 11) / 12);
        month = static_cast<int>(total - year * 12);
    }
    if (year < 1900 || year > INT_MAX - 1) return t;
    struct tm fresh {};
    fresh.tm_sec = old.tm_sec;
    fresh.tm_min = old.tm_min;
    fresh.tm_hour = old.tm_hour;
    fresh.tm_mday = old.tm_mday;
    fresh.tm_mon = month;
    fresh.tm_year = static_cast<int>(year - 1900);
    // Let the C library decide daylight saving for the new date, so a date moved
    // across a zone change keeps its wall-clock time.
    fresh.tm_isdst = -1;
    if (month == 1) {
        int last = IsLeapYear(static_cast<int>(year)) ? 29 : 28;
        if (fresh.tm_mday > last) fresh.tm_mday = last;
    }
    time_t r = mktime(&fresh);
    if (r == static_cast<time_t>(-1)) return t;
    return static_cast<time64_t>(r);
}
}  // namespace

time64_t AddYears(time64_t t, int years) { return ShiftDate(t, years, 0); }
time64_t AddMonths(time64_t t, int months) { return ShiftDate(t, 0, months); }

// ------------------------------------------------------ numbers, tokens, MD5

int RoundHalfAwayFromZero(float x) {
    // Beyond int (a damaged label's size at a high zoom) the nearest int, and
    // NaN as 0: converting either directly is undefined.
    if (std::isnan(x)) return 0;
    float r = x > 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
    if (r >= 2147483648.0f) return INT_MAX;
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

bool MakeRandomToken(std::string& out) {
    // Drawn from the kernel's random source: the token is a request nonce and
    // must not be guessable from the clock.
    static const char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out.clear();
    while (out.size() < 10) {
        unsigned char b[16];
        if (!win::RandomBytes(b, sizeof b)) return false;
        for (unsigned char v : b) {
            // 248 = 4 * 62: reject the top bytes so every character is equally likely.
            if (v < 248 && out.size() < 10) out.push_back(kChars[v % 62]);
        }
    }
    return true;
}

namespace {
inline uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
const int kMd5S[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                       14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                       4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
}  // namespace

Md5Hash::Md5Hash() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    count_[0] = count_[1] = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
}

void Md5Hash::Transform(const uint8_t block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t tmp = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kMd5K[i] + m[g], kMd5S[i]);
        a = tmp;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5Hash::Update(const void* data, unsigned length) {
    if (finalised_ || !data || length == 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    unsigned index = (count_[0] >> 3) & 0x3F;
    uint32_t bitsLow = static_cast<uint32_t>(length) << 3;
    count_[0] += bitsLow;
    if (count_[0] < bitsLow) ++count_[1];
    count_[1] += static_cast<uint32_t>(length) >> 29;
    unsigned partLen = 64 - index;
    unsigned i = 0;
    if (length >= partLen) {
        std::memcpy(&buffer_[index], p, partLen);
        Transform(buffer_);
        for (i = partLen; i + 63 < length; i += 64) Transform(p + i);
        index = 0;
    }
    std::memcpy(&buffer_[index], p + i, length - i);
}

std::string Md5Hash::HexDigest() {
    if (!finalised_) {
        uint8_t bits[8];
        for (int i = 0; i < 4; ++i) {
            bits[i] = static_cast<uint8_t>(count_[0] >> (8 * i));
            bits[4 + i] = static_cast<uint8_t>(count_[1] >> (8 * i));
        }
        static const uint8_t kPadding[64] = {0x80};
        unsigned index = (count_[0] >> 3) & 0x3F;
        unsigned padLen = index < 56 ? 56 - index : 120 - index;
        Update(kPadding, padLen);
        Update(bits, 8);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) digest_[i * 4 + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
        finalised_ = true;
    }
    std::string out;
    return BytesToHex(reinterpret_cast<const char*>(digest_), 16, out);
}

// --------------------------------------------------------------- files and ids

bool IsDirectory(const char16_t* path) {
    if (!path || !*path) return false;
    struct stat st {};
    return ::stat(ToUtf8Path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EqualsIgnoringAsciiCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

bool CreateDirectoryPath(const char16_t* path) {
    if (!path) return true;
    std::string p = ToUtf8Path(path);
    if (p.empty()) return true;
    if (p.size() > 4096) return false;
    // Walk the path, creating each missing level; a level that exists as
    // anything but a directory fails.
    for (size_t pos = 1; pos <= p.size(); ++pos) {
        if (pos != p.size() && p[pos] != '/') continue;
        std::string level = p.substr(0, pos);
        if (level.empty() || level.back() == '/') continue;
        struct stat st {};
        if (::stat(level.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (::stat(level.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

namespace {
// Deletes relative to an open directory and never follows a symbolic link:
// a link inside the tree is removed as a link, its target is left alone.
bool DeleteAt(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirFd, name, 0) == 0;
    int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
        } else {
            bool ok = true;
            while (struct dirent* e = ::readdir(dir)) {
                if (e->d_name[0] == '.') {
                    // "." and "..", and hidden entries that are directories, are passed over;
                    // hidden files are deleted like any other file.
                    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
                    struct stat est {};
                    if (::fstatat(::dirfd(dir), e->d_name, &est, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISDIR(est.st_mode))
                        continue;
                }
                if (!DeleteAt(::dirfd(dir), e->d_name)) {
                    ok = false;
                    break;
                }
            }
            ::closedir(dir);
            if (!ok) return false;
        }
    }
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}
}  // namespace

bool DeletePathTree(const char16_t* path) {
    if (!path || !*path) return false;
    std::string p = ToUtf8Path(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() > 4096) return false;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    return DeleteAt(AT_FDCWD, p.c_str());
}

namespace {
bool GuidText(std::string& out) {
    win::GUID g;
    if (!win::CoCreateGuid(g)) return false;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    out = buf;
    return true;
}

template <typename Str>
bool IsGuidImpl(const Str& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < 36; ++i) {
        auto c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool NewGuidStringA(std::string& out) { return GuidText(out); }

bool NewGuidStringW(std::u16string& out) {
    std::string s;
    if (!GuidText(s)) return false;
    out.assign(s.begin(), s.end());
    return true;
}

bool IsGuidString(const std::u16string& text) { return IsGuidImpl(text); }
bool IsGuidString(const std::string& text) { return IsGuidImpl(text); }

}  // namespace tarnok
