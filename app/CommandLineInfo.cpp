/*
 * Collects program arguments as UTF-16 parameters in their given order and answers
 * case-insensitive checks on them. ParseCommandLine converts each argument and passes it to
 * ParseParam, which only appends it.
 */
#include "app/CommandLineInfo.h"

#include "core/TextHelpers.h"

namespace tarnok {

void CQOVCommandLineInfo::ParseParam(const std::u16string& param, bool, bool) { parameters.push_back(param); }

void CQOVCommandLineInfo::ParseCommandLine(int argc, const char* const* argv) {
    // argv[0], the program itself, is skipped, and a null entry is read as an empty parameter.
    for (int i = 1; i < argc; ++i) {
        std::u16string p = tarnok::Utf8StringToWide(argv[i] ? argv[i] : "");
        // On Linux a leading '/' starts a path, so only '-' marks a flag; a lone "-" is a parameter.
        bool flag = p.size() > 1 && p[0] == u'-';
        ParseParam(flag ? p.substr(1) : p, flag, i == argc - 1);
    }
}

bool CQOVCommandLineInfo::ParamIs(size_t index, const char16_t* word) const {
    if (index >= parameters.size()) return false;
    const std::u16string& p = parameters[index];
    size_t n = 0;
    for (; word[n]; ++n) {
        if (n >= p.size()) return false;
        char16_t a = p[n], b = word[n];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b) return false;
    }
    // Both strings must also end together: word "print" matches "PRINT" but not "printer".
    return n == p.size();
}

}  // namespace tarnok
