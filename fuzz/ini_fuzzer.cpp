// The INI layer on any file: reads never fail, and a write keeps what other keys read while the
// written key reads back as written.

#include <strings.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzFile.h"
#include "platform/IniFile.h"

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

constexpr const char* kMissing = "\x01missing";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Entry& written = kEntries[data[0] % std::size(kEntries)];
    const std::string& fileName = fuzz::OutputFileName();
    std::filesystem::copy_file(fuzz::WriteInputFile(fuzz::AsText(data + 1, size - 1)), fileName,
                               std::filesystem::copy_options::overwrite_existing);
    TIniFile ini(fileName);
    std::string before[std::size(kEntries)];
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        before[i] = ini.ReadString(kEntries[i].section, kEntries[i].key, kMissing);
    }

    const std::string value = "C:\\Sons\\caixa " + std::to_string(size) + ".wav";
    ini.WriteString(written.section, written.key, value);
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const std::string after = ini.ReadString(kEntries[i].section, kEntries[i].key, kMissing);
        if (::strcasecmp(kEntries[i].section, written.section) == 0 &&
            ::strcasecmp(kEntries[i].key, written.key) == 0) {
            fuzz::Check(after == value, "the written key reads back as written");
        } else {
            fuzz::Check(after == before[i], "a write keeps what every other key reads");
        }
    }
    return 0;
}
