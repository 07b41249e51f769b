/*
 * Maps between language codes, language files and locale names through one small table of shipped
 * languages. Portuguese is not in the table: the lookups return nullptr for it, and LanguageOfFile
 * handles it separately.
 */
#include "app/ShippedLanguages.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "platform/system/DesktopLanguage.h"

namespace {

namespace fs = std::filesystem;

const std::array<TShippedLanguage, 2> kShippedLanguages = {{
    {"en", "lang/English.ini", "doc/index-en.html"},
    {"es", "lang/Espanol.ini", "doc/index-es.html"},
}};

// The built-in texts are Brazilian Portuguese; this file holds them for a user who switches
// back from another language.
constexpr char kBuiltInLocale[] = "pt_BR";
constexpr char kBuiltInLanguageFile[] = "Portugues.ini";

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

const TShippedLanguage* ShippedLanguageOfCode(std::string_view code) {
    for (const TShippedLanguage& language : kShippedLanguages) {
        if (code == language.code) return &language;
    }
    return nullptr;
}

const TShippedLanguage* ShippedLanguageOfFile(const std::string& path) {
    // Only the last part of the path counts, so a copy of english.ini in another folder is still
    // "en".
    const std::string name = fs::path(path).filename().string();
    for (const TShippedLanguage& language : kShippedLanguages) {
        if (SameLetters(name, fs::path(language.languageFile).filename().string())) {
            return &language;
        }
    }
    return nullptr;
}

std::string LanguageOfFile(const std::string& path) {
    // Tested before the table, which has no Portuguese row and would give an empty name, read by
    // UseQtTranslations as the desktop's language.
    if (path.empty() || SameLetters(fs::path(path).filename().string(), kBuiltInLanguageFile)) {
        return kBuiltInLocale;
    }
    const TShippedLanguage* language = ShippedLanguageOfFile(path);
    return language != nullptr ? language->code : std::string();
}

std::string DesktopLanguageFile(const std::string& dataFolder) {
    const TShippedLanguage* language = ShippedLanguageOfCode(platform::DesktopLanguage());
    if (language == nullptr) return {};
    // Joined without a separator, hence the folder's trailing '/'.
    const std::string file = dataFolder + language->languageFile;
    // With an error code a failed check does not throw; it yields no file.
    std::error_code error;
    return fs::is_regular_file(file, error) ? file : std::string();
}
