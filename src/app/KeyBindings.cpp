#include "app/KeyBindings.h"

#include <QString>
#include <filesystem>
#include <memory>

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
// either way.
template <class TChange>
void KeyBindings::Change(TChange&& change) {
    try {
        change();
    } catch (...) {
        emit Changed();
        throw;
    }
    emit Changed();
}

std::optional<TKeyLine> KeyBindings::LineOfKey(std::uint16_t keyCode) const {
    return FindKeyLine(lines_, keyCode);
}

TrkDSMixerChannel* KeyBindings::ChannelOfKey(std::uint16_t keyCode) const {
    const auto line = LineOfKey(keyCode);
    return line ? FindChannel(channels_, line->upperPath) : nullptr;
}

void KeyBindings::Load() {
    Change([this] {
        LoadKeyMap(lines_);
        for (int i = 0; i < lines_.Count(); ++i) {
            CreateChannel(std::string(KeyPathText(lines_[i])));
        }
    });
}

void KeyBindings::CreateChannel(const std::string& path) {
    const std::string file = ResolveKeyPath(path);
    if (!SoundFileExists(file)) {
        ShowFileNotFound(path);
        return;
    }
    // A channel whose file fails to open is released here, not left registered with the mixer.
    auto channel = std::make_unique<TrkDSMixerChannel>(&mixer_);
    channel->SetFileName(LocaleUpperCase(path), file);
    channels_.push_back(channel.release());
}

void KeyBindings::Store(const std::string& code, const std::string& path) {
    Change([&] {
        const std::string line = code + ";" + path;
        const int index = LineOfCode(code);
        if (index < 0) {
            CreateChannel(path);
            lines_.Add(line);
        } else {
            const std::string oldPath(KeyPathText(lines_[index]));
            lines_.Put(index, line);
            RebindChannel(index, oldPath, path);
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

// The replaced line's sound. Channels are found by path, so the line's channel is one of its
// old path: it is reopened on the new file, keeping its place, when the old path has a
// channel to spare (each line made one at start-up). When it has none (its file was missing,
// a reopen failed, the path was empty) or the other lines of that path need all it has, the
// line gets a channel of its own at once, rather than a key that stays silent until the next
// start or another key that falls silent.
void KeyBindings::RebindChannel(int line, const std::string& oldPath, const std::string& path) {
    const std::string oldUpperPath = LocaleUpperCase(oldPath);
    TrkDSMixerChannel* channel = oldPath.empty() ? nullptr : FindChannel(channels_, oldUpperPath);
    const bool spare = channel != nullptr && ChannelsWithPath(channels_, oldUpperPath) >
                                                 LinesWithPath(lines_, oldUpperPath, line);
    if (spare) {
        channel->SetFileName(LocaleUpperCase(path), ResolveKeyPath(path));
    } else {
        CreateChannel(path);
    }
}

// Keys.txt is written before the channels go: when the write fails, the error stops the
// deletion with the line already gone. A line finds its channel by path, never by position,
// so the channels freed are the deleted line's own whatever lines lack one, and the other keys
// keep theirs. Two lines with the same path may each have had a channel made at start-up:
// once neither line is left, both go, as no key can reach them.
void KeyBindings::Delete(int index) {
    Change([&] {
        const std::string upperPath = UpperPathOf(lines_[index]);
        lines_.Delete(index);
        SaveKeyMap(lines_);
        if (LinesWithPath(lines_, upperPath) == 0) {
            ReleaseChannels(channels_, upperPath, ChannelsWithPath(channels_, upperPath));
        }
    });
}

void KeyBindings::ApplyKit(const std::vector<KitBinding>& bindings, KitImportMode mode) {
    Change([&] {
        ImportKit(lines_, channels_, bindings, mode,
                  [this](const std::string& path) { CreateChannel(path); });
    });
}

void KeyBindings::Release() {
    FreeChannels();
    lines_.Clear();
    emit Changed();
}

void KeyBindings::FreeChannels() {
    for (TrkDSMixerChannel* channel : channels_) delete channel;
    channels_.clear();
}
