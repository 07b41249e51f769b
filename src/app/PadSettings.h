#pragma once
// The pads' own settings, kept in Pads.ini in the user's folder beside Keys.txt: each key's
// volume, pan and choke group in a section named by its code in decimal as Keys.txt writes it
// ("[68]"), and what belongs to every pad in the section [Pads]. While the user has no Pads.ini
// the data folder's default one is read (the default kit's choke groups), and the first write
// starts the user's file from it, so nothing of it is lost. The file is read once, at Load, so
// a key press never waits for the disk; writes keep every line they do not set, so other
// owners may keep their own keys in the same file. A value that is not a number in its range is
// ignored: the default stands. Main thread only.

#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/IniText.h"

// The user's file and the data folder's default, found from UserPath and AppPath.
inline constexpr char PadsFileName[] = "Pads.ini";
inline constexpr char DefaultPadsFileName[] = "Pads.default.ini";

class PadSettings : public QObject {
    Q_OBJECT
  public:
    // Volumes are attenuations in hundredths of a decibel, pans DirectSound units.
    static constexpr std::int32_t kVolumeOff = -10000;
    static constexpr std::int32_t kQuietestVolume = -4000;
    static constexpr std::int32_t kPanRight = 10000;
    static constexpr std::int32_t kChokeGroups = 8;

    // One key's settings; chokeGroup 0 is none.
    struct Pad {
        std::int32_t volume = 0;
        std::int32_t pan = 0;
        std::int32_t chokeGroup = 0;
        bool operator==(const Pad&) const = default;
    };

    // Reads `fileName`, or `defaultFileName` while no `fileName` exists; every value is its
    // default when neither does. A file that exists but cannot be read raises Exception naming
    // it, leaving every value at its default; it is never written over (writes raise).
    void Load(std::string fileName, std::string defaultFileName);

    // The settings of `keyCode`.
    Pad PadOf(std::uint16_t keyCode) const;
    // The mix's own volume, kQuietestVolume .. 0.
    std::int32_t MasterVolume() const;

    // Each writes its value into the user's file and emits its signal. A value outside its
    // range is brought inside (a volume below kQuietestVolume is off). Raises Exception naming
    // the file when it cannot be written; the value then stays as it was.
    void SetVolume(std::uint16_t keyCode, std::int32_t volume);
    void SetPan(std::uint16_t keyCode, std::int32_t pan);
    void SetChokeGroup(std::uint16_t keyCode, std::int32_t group);
    void SetMasterVolume(std::int32_t volume);

  signals:
    void PadChanged(std::uint16_t keyCode);
    void MasterVolumeChanged(std::int32_t volume);

  private:
    struct Range {
        std::int32_t low;
        std::int32_t high;
    };
    // The value of `key` in `section` when it is a number within `range` (or, for a volume,
    // off); `fallback` otherwise.
    std::int32_t ReadNumber(std::string_view section, std::string_view key, Range range,
                            std::int32_t fallback) const;
    void WriteNumber(std::string_view section, std::string_view key, std::int32_t value);
    // The user's file, made from what was read (the default) when it does not exist yet.
    void StartUserFile() const;

    std::string fileName_;
    platform::IniText text_;
};
