#include "library/AboutBox.h"

#include <ctime>
#include <string>

#include "core/TextHelpers.h"
#include "platform/module/ModuleInfo.h"

namespace {

std::u16string Number(unsigned n) { return tarnok::Utf8StringToWide(std::to_string(n)); }

}  // namespace

std::u16string AboutVersionLine(const module::ProductVersion& v) {
    return u"乔码森－条码标签打印软件 V" + Number(v.major) + u"." + Number(v.minor) + u" Build " +
           Number(v.build) + u" 专业版";
}

std::u16string AboutCopyrightLine(int year) {
    return u"版权所有 © 乔码森 2016-" + tarnok::Utf8StringToWide(std::to_string(year));
}

AboutTexts MakeAboutTexts(const std::string& programPath, int year) {
    AboutTexts t;
    module::ProductVersion v;
    if (module::ReadProductVersion(programPath, v)) t.versionLine = AboutVersionLine(v);
    t.copyrightLine = AboutCopyrightLine(year);
    return t;
}

int CurrentLocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm; tm_year counts years since 1900, hence the addition
    // below.
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}
