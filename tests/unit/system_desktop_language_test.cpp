// The language code of a locale name, as the first start chooses its language by it.

#include <gtest/gtest.h>

#include "platform/system/DesktopLanguage.h"

namespace {

TEST(DesktopLanguage, LanguageOfLocale) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"en_US.UTF-8", "en"}, {"es_ES@euro", "es"}, {"es.UTF-8", "es"},
        {"pt", "pt"},          {"EN_gb", "en"},      {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

}  // namespace
