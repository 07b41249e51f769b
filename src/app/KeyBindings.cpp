#include "app/KeyBindings.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"
#include "platform/gui/MessageBox.h"

namespace {

// A regular file, so a folder or a device named in the key map counts as missing.
bool SoundFileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void ShowFileNotFound(const std::string& path) {
    platform::Service<platform::MessageBox>::Get().ShowError(
        QString::fromStdString(STR_ERROR),
        QString::fromStdString(STR_FILE_NOTFOUND + ":\r" + path));
}

}  // namespace

KeyBindings::KeyBindings(TrkDSMixer& mixer) : mixer_(mixer) {}

KeyBindings::~KeyBindings() {
    FreeChannels();
}

// What a change leaves changed stays so when it fails part way, so the listeners hear of it
// either way, and the index follows the lines either way.
template <class TChange>
void KeyBindings::Change(TChange&& change) {
    try {
        change();
    } catch (...) {
        index_ = TKeyLineIndex(lines_);
        emit Changed();
        throw;
    }
    index_ = TKeyLineIndex(lines_);
    emit Changed();
}

std::optional<TKeyLine> KeyBindings::LineOfKey(std::uint16_t keyCode) const {
    return index_.Find(keyCode);
}

TrkDSMixerChannel* KeyBindings::ChannelOfKey(std::uint16_t keyCode) const {
    const auto line = LineOfKey(keyCode);
    return line ? FindChannel(channels_, line->upperPath) : nullptr;
}

// Each path is looked at once however many lines name it, so the load takes time linear in
// the lines and a missing file gets one box, not one per line.
void KeyBindings::Load() {
    Change([this] {
        LoadKeyMap(lines_);
        std::unordered_set<std::string_view> seen;
        for (int i = 0; i < lines_.Count(); ++i) {
            const std::string_view path = KeyPathText(lines_[i]);
            if (seen.insert(path).second) EnsureChannel(std::string(path));
        }
    });
}

// Paths that differ only in letter case share the channel of the first of them whose file
// exists, as a key finds its channel by the path in upper case; each is still looked at, so a
// missing one is reported as such.
void KeyBindings::EnsureChannel(const std::string& path) {
    const std::string file = ResolveKeyPath(path);
    if (!SoundFileExists(file)) {
        ShowFileNotFound(path);
        return;
    }
    const std::string upperPath = LocaleUpperCase(path);
    if (FindChannel(channels_, upperPath) != nullptr) return;
    // A channel whose file fails to open is released here, not left registered with the mixer.
    auto channel = std::make_unique<TrkDSMixerChannel>(&mixer_);
    channel->SetFileName(upperPath, file);
    channels_.push_back(channel.release());
}

void KeyBindings::Store(const std::string& code, const std::string& path) {
    Change([&] {
        const std::string line = code + ";" + path;
        const int index = LineOfCode(code);
        if (index < 0) {
            EnsureChannel(path);
            lines_.Add(line);
        } else {
            Replace(index, line);
        }
        SaveKeyMap(lines_);
    });
}

// The first line whose code part is `code`, byte for byte: a line written "065" is not the
// line of 65. -1 when there is none.
int KeyBindings::LineOfCode(const std::string& code) const {
    for (int i = 0; i < lines_.Count(); ++i) {
        if (KeyCodeText(lines_[i]) == code) return i;
    }
    return -1;
}

// A line whose new sound cannot be given to it is put back, so the lines in memory stay those
// Keys.txt holds.
void KeyBindings::Replace(int index, const std::string& line) {
    const std::string oldLine = lines_[index];
    lines_.Put(index, line);
    try {
        RebindChannel(index, std::string(KeyPathText(oldLine)), std::string(KeyPathText(line)));
    } catch (...) {
        lines_.Put(index, oldLine);
        throw;
    }
}

// The replaced line's sound. When no other line plays the old path, its channel is reopened
// on the new file, keeping its place, unless the new path has a channel to share already or
// its file is missing; then the old channel goes. When other lines still play the old path,
// it stays theirs and the line gets the new path's channel at once, rather than a key that
// stays silent until the next start.
void KeyBindings::RebindChannel(int line, const std::string& oldPath, const std::string& path) {
    const std::string oldUpperPath = LocaleUpperCase(oldPath);
    TrkDSMixerChannel* old = oldPath.empty() ? nullptr : FindChannel(channels_, oldUpperPath);
    if (old == nullptr || LinesWithPath(lines_, oldUpperPath, line) > 0) {
        EnsureChannel(path);
        return;
    }
    const std::string upperPath = LocaleUpperCase(path);
    const bool shared = upperPath != oldUpperPath && FindChannel(channels_, upperPath) != nullptr;
    if (!shared && SoundFileExists(ResolveKeyPath(path))) {
        Reopen(*old, oldPath, path);
        return;
    }
    EnsureChannel(path);
    ReleaseChannel(channels_, oldUpperPath);
}

// A file that cannot be played leaves the channel on its old file, for the line put back; a
// channel that cannot have that either goes, rather than stay with no file.
void KeyBindings::Reopen(TrkDSMixerChannel& channel, const std::string& oldPath,
                         const std::string& path) {
    try {
        channel.SetFileName(LocaleUpperCase(path), ResolveKeyPath(path));
    } catch (...) {
        try {
            channel.SetFileName(LocaleUpperCase(oldPath), ResolveKeyPath(oldPath));
        } catch (...) {
            std::erase(channels_, &channel);
            delete &channel;
        }
        throw;
    }
}

// Keys.txt is written before the line goes: when the write fails, the line and its channel
// stay as the file still has them. A line finds its channel by path, never by position, so
// the channel freed is the deleted line's own, once no line of its path is left.
void KeyBindings::Delete(int index) {
    Change([&] {
        const std::string upperPath = UpperPathOf(lines_[index]);
        TStringList remaining = lines_;
        remaining.Delete(index);
        SaveKeyMap(remaining);
        lines_ = std::move(remaining);
        if (LinesWithPath(lines_, upperPath) == 0) ReleaseChannel(channels_, upperPath);
    });
}

void KeyBindings::ApplyKit(const std::vector<KitBinding>& bindings, KitImportMode mode) {
    Change([&] {
        ImportKit(lines_, channels_, bindings, mode,
                  [this](const std::string& path) { EnsureChannel(path); });
    });
}

void KeyBindings::Release() {
    FreeChannels();
    lines_.Clear();
    index_ = TKeyLineIndex();
    emit Changed();
}

// The last made goes first, so each leaves the mixer's registry from its end.
void KeyBindings::FreeChannels() {
    while (!channels_.empty()) {
        delete channels_.back();
        channels_.pop_back();
    }
}
