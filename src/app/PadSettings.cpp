/*
 * Reads and writes pad settings through a parsed copy of the ini text held in memory. Load fills
 * that copy, the getters check each value's range as they read it, and the setters bring a value
 * into range before WriteNumber stores it in the file and then in the copy. Signals come last, so
 * a listener that calls PadOf from its slot already gets the new value.
 */
#include "app/PadSettings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/uRotinas.h"
#include "platform/text/FileBytes.h"
#include "platform/text/IniFile.h"

namespace {

constexpr char kPadsSection[] = "Pads";
constexpr char kVolumeKey[] = "Volume";
constexpr char kPanKey[] = "Pan";
constexpr char kChokeGroupKey[] = "ChokeGroup";
constexpr char kMasterVolumeKey[] = "MasterVolume";

bool PathExists(const std::string& path) {
    // Looks at the entry itself without following a link, so a link whose target is missing counts
    // as existing and no new user file is started over it.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string SectionOf(std::uint16_t keyCode) {
    return std::to_string(keyCode);
}

// Off, or a level from the quietest to full.
bool IsVolume(std::int32_t volume) {
    return volume == PadSettings::kVolumeOff ||
           (volume >= PadSettings::kQuietestVolume && volume <= 0);
}

// Below the quietest level means off, and above full means full: -5000 becomes -10000, -4000
// stays, 200 becomes 0.
std::int32_t ToVolume(std::int32_t volume) {
    return volume < PadSettings::kQuietestVolume ? PadSettings::kVolumeOff : std::min(volume, 0);
}

}  // namespace

void PadSettings::Load(std::string fileName, std::string defaultFileName) {
    fileName_ = std::move(fileName);
    // Emptied before the read, so that a read that raises leaves the defaults.
    text_ = platform::IniText();
    const std::string& source = PathExists(fileName_) ? fileName_ : defaultFileName;
    if (PathExists(source)) text_ = platform::IniText::Parse(platform::ReadFileBytes(source));
}

PadSettings::Pad PadSettings::PadOf(std::uint16_t keyCode) const {
    const std::string section = SectionOf(keyCode);
    Pad pad;
    pad.volume = ReadNumber(section, kVolumeKey, {kVolumeOff, 0}, 0);
    // The range above also lets through the gap between off and the quietest level; a stored -7000
    // is refused here and reads as 0, full volume.
    if (!IsVolume(pad.volume)) pad.volume = 0;
    pad.pan = ReadNumber(section, kPanKey, {-kPanRight, kPanRight}, 0);
    // PadChannels indexes its group lists with this number unchecked, so it must stay within
    // 0..kChokeGroups.
    pad.chokeGroup = ReadNumber(section, kChokeGroupKey, {0, kChokeGroups}, 0);
    return pad;
}

std::int32_t PadSettings::MasterVolume() const {
    return ReadNumber(kPadsSection, kMasterVolumeKey, {kQuietestVolume, 0}, 0);
}

void PadSettings::SetVolume(std::uint16_t keyCode, std::int32_t volume) {
    // A write that raises skips the signal, so listeners hear only of stored values.
    WriteNumber(SectionOf(keyCode), kVolumeKey, ToVolume(volume));
    emit PadChanged(keyCode);
}

void PadSettings::SetPan(std::uint16_t keyCode, std::int32_t pan) {
    WriteNumber(SectionOf(keyCode), kPanKey, std::clamp(pan, -kPanRight, kPanRight));
    emit PadChanged(keyCode);
}

void PadSettings::SetChokeGroup(std::uint16_t keyCode, std::int32_t group) {
    WriteNumber(SectionOf(keyCode), kChokeGroupKey, std::clamp(group, 0, kChokeGroups));
    emit PadChanged(keyCode);
}

void PadSettings::SetMasterVolume(std::int32_t volume) {
    // The master has no off: -10000 becomes -4000 here, where a key's volume would stay off.
    const std::int32_t master = std::clamp(volume, kQuietestVolume, 0);
    WriteNumber(kPadsSection, kMasterVolumeKey, master);
    emit MasterVolumeChanged(master);
}

std::int32_t PadSettings::ReadNumber(std::string_view section, std::string_view key, Range range,
                                     std::int32_t fallback) const {
    const auto text = text_.Value(section, key);
    const auto number = text ? TryStrToInt(*text) : std::nullopt;
    if (!number || *number < range.low || *number > range.high) return fallback;
    return *number;
}

void PadSettings::WriteNumber(std::string_view section, std::string_view key,
                              std::int32_t value) {
    const std::string text = std::to_string(value);
    // Checked at each write, not just the first, so a file removed during the run is started again
    // from the text in memory.
    if (!PathExists(fileName_)) StartUserFile();
    TIniFile(fileName_).WriteString(section, key, text);
    // Follows the file write, so a write that raises leaves the old value in memory.
    text_.Set(section, key, text);
}

void PadSettings::StartUserFile() const {
    platform::WriteFileAtomically(fileName_, text_.Bytes());
}
