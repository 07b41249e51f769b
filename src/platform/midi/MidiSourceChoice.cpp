/*
 * Maps the choice to its settings text and back, and matches sources by exact description.
 */
#include "platform/midi/MidiSourceChoice.h"

namespace platform {

namespace {

constexpr char kNoneSetting[] = "-";

}  // namespace

MidiSourceChoice MidiSourceChoice::FromSetting(const std::string& value) {
    if (value.empty()) return All();
    if (value == kNoneSetting) return None();
    return One(value);
}

// The inverse of FromSetting: every source gives an empty text, none gives "-", so both must keep
// the same spellings.
std::string MidiSourceChoice::ToSetting() const {
    switch (kind_) {
        case Kind::kAll:
            return {};
        case Kind::kNone:
            return kNoneSetting;
        case Kind::kOne:
            return description_;
    }
    return {};
}

bool MidiSourceChoice::Takes(const std::string& description) const {
    return kind_ == Kind::kAll || (kind_ == Kind::kOne && description == description_);
}

}  // namespace platform
