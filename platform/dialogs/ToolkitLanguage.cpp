#include "platform/dialogs/ToolkitLanguage.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarnok {

namespace {

// GTK 3's text domain, bound to its catalogs when the toolkit starts, and one of its texts.
constexpr const char* kToolkitDomain = "gtk30";
constexpr const char* kProbe = "_Cancel";

bool ToolkitTranslates() {
    const char* text = dgettext(kToolkitDomain, kProbe);
    return text && std::strcmp(text, kProbe) != 0;
}

}  // namespace

bool UseChineseToolkitTexts() {
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    const std::string before = current ? current : "C";
    const char* language = std::getenv("LANGUAGE");
    const bool hadLanguage = language != nullptr;
    const std::string languageBefore = hadLanguage ? language : "";
    setenv("LANGUAGE", "zh_CN", 1);
    // gettext ignores LANGUAGE while the messages are in the C locale, so they need another one: the
    // Chinese locale where it is installed, else C.UTF-8, which glibc always has (newer versions ignore
    // LANGUAGE there too, so a common UTF-8 locale comes last).
    for (const char* name : {"zh_CN.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_MESSAGES, name) && ToolkitTranslates()) return true;
    }
    std::setlocale(LC_MESSAGES, before.c_str());
    if (hadLanguage)
        setenv("LANGUAGE", languageBefore.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    return false;
}

}  // namespace tarnok
