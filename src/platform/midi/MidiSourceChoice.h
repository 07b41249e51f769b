#pragma once
// Which MIDI sources the input listens to: every one, present and to come (the default), none,
// or the one of a given description. Kept in the settings file as a single value.

#include <string>

namespace platform {

class MidiSourceChoice {
  public:
    static MidiSourceChoice All() { return MidiSourceChoice(Kind::kAll, {}); }
    static MidiSourceChoice None() { return MidiSourceChoice(Kind::kNone, {}); }
    static MidiSourceChoice One(std::string description) {
        return MidiSourceChoice(Kind::kOne, std::move(description));
    }
    // From the settings value: empty for every source, "-" for none, else a description.
    static MidiSourceChoice FromSetting(const std::string& value);
    std::string ToSetting() const;

    bool IsAll() const { return kind_ == Kind::kAll; }
    bool IsNone() const { return kind_ == Kind::kNone; }
    // The chosen source's description; empty unless one source is chosen.
    const std::string& Description() const { return description_; }
    // Whether a source of `description` is to be listened to.
    bool Takes(const std::string& description) const;

    bool operator==(const MidiSourceChoice&) const = default;

  private:
    enum class Kind { kAll, kNone, kOne };
    MidiSourceChoice(Kind kind, std::string description)
        : kind_(kind), description_(std::move(description)) {}

    Kind kind_;
    std::string description_;
};

}  // namespace platform
