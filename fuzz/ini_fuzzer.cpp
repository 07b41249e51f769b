// The INI layer on any bytes: reading never fails, and a write keeps what other keys read while
// the written key reads back as written, also after the text has gone back to bytes. The text
// is handled in memory, as TIniFile hands over a file's bytes, so that millions of inputs take
// minutes.

#include <strings.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "FuzzFile.h"
#include "platform/text/IniText.h"

namespace {

struct Entry {
    const char* section;
    const char* key;
};

// The settings file's keys and a few of a language file's.
constexpr Entry kEntries[] = {
    {"Config", "LanguageFile"}, {"Config", "OpenWaveDir"},  {"Strings", "STR_ERROR"},
    {"Strings", "SET_SETKEY"},  {"Strings", "LST_CAPTION"}, {"config", "openwavedir"},
};

std::optional<std::string> ValueOf(const platform::IniText& ini, const Entry& entry) {
    const auto value = ini.Value(entry.section, entry.key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool SameEntry(const Entry& a, const Entry& b) {
    return ::strcasecmp(a.section, b.section) == 0 && ::strcasecmp(a.key, b.key) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Entry& written = kEntries[data[0] % std::size(kEntries)];
    platform::IniText ini = platform::IniText::Parse(fuzz::AsText(data + 1, size - 1));
    std::optional<std::string> before[std::size(kEntries)];
    for (std::size_t i = 0; i < std::size(kEntries); ++i) before[i] = ValueOf(ini, kEntries[i]);

    const std::string value = "C:\\Sons\\caixa " + std::to_string(size) + ".wav";
    ini.Set(written.section, written.key, value);
    const platform::IniText reread = platform::IniText::Parse(ini.Bytes());
    for (const platform::IniText* text : {&std::as_const(ini), &reread}) {
        for (std::size_t i = 0; i < std::size(kEntries); ++i) {
            const auto after = ValueOf(*text, kEntries[i]);
            if (SameEntry(kEntries[i], written)) {
                fuzz::Check(after == value, "the written key reads back as written");
            } else {
                fuzz::Check(after == before[i], "a write keeps what every other key reads");
            }
        }
    }
    return 0;
}
