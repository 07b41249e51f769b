/*
 * Picks the first locale variable with a value and cuts its language code out.
 */
#include "platform/system/DesktopLanguage.h"

#include <cstdlib>

namespace platform {

std::string LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    if (code == "C" || code == "POSIX") return {};
    std::string lower(code);
    for (char& c : lower) {
        // ASCII only, so the result does not depend on the C locale in force.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return lower;
}

std::string DesktopLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first value decides even when it yields nothing: LC_ALL=C gives an empty answer
        // whatever LANG says.
        if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
    }
    return {};
}

}  // namespace platform
