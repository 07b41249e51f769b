#pragma once
// The language the desktop asks its programs to speak, found as the C library ranks the
// variables of the messages' locale: LC_ALL, then LC_MESSAGES, then LANG, the first one that is
// set and not empty. Read from the environment, so a locale the system has not generated still
// names its language.

#include <string>
#include <string_view>

namespace platform {

// The language code of a locale name, in lower case: "en" for "en_US.UTF-8", "es" for
// "es_ES@euro", "pt" for "pt"; empty for the C and POSIX locales and an empty name.
std::string LanguageOfLocale(std::string_view locale);

// The language code of the desktop's messages locale; empty when none is set.
std::string DesktopLanguage();

}  // namespace platform
