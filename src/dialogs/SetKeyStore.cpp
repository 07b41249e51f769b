// Storing a binding: the key map line of the code, the channel of the line's sound, and the
// key map file.

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/SetKey.h"
#include "engine/TrkDSMixerChannel.h"

namespace {

// The first line whose code part is `code`, byte for byte: a line written "065" is not the
// line of 65. -1 when there is none.
int LineOfCode(const TStringList& keys, const std::string& code) {
    for (int i = 0; i < keys.Count(); ++i) {
        if (KeyCodeText(keys[i]) == code) return i;
    }
    return -1;
}

std::string UpperPathOf(const std::string& line) {
    return LocaleUpperCase(std::string(KeyPathText(line)));
}

// Lines other than `except` that play the file of `upperPath`.
int OtherLinesWithPath(const TStringList& keys, const std::string& upperPath, int except) {
    int count = 0;
    for (int i = 0; i < keys.Count(); ++i) {
        if (i != except && UpperPathOf(keys[i]) == upperPath) ++count;
    }
    return count;
}

int ChannelsWithPath(const TChannelList& channels, const std::string& upperPath) {
    int count = 0;
    for (const TrkDSMixerChannel* channel : channels) {
        if (channel->FileName() == upperPath) ++count;
    }
    return count;
}

}  // namespace

// A new line and its channel are appended together; when the channel cannot be made the
// error leaves the key map and Keys.txt as they were.
void TFrmSetKey::StoreKey(const std::string& code, const std::string& path) {
    const std::string line = code + ";" + path;
    const int index = LineOfCode(*KeyList, code);
    if (index < 0) {
        mainWindow_.CreateChannel(path);
        KeyList->Add(line);
    } else {
        const std::string oldPath(KeyPathText((*KeyList)[index]));
        KeyList->Put(index, line);
        RebindChannel(index, oldPath, path);
    }
    SaveKeyMap();
}

// The replaced line's sound. Channels are found by path, so the line's channel is one of its
// old path: it is reopened on the new file, keeping its place, when the old path has a
// channel to spare (each line made one at start-up). When it has none (its file was missing,
// a reopen failed, the path was empty) or the other lines of that path need all it has, the
// line gets a channel of its own at once, rather than a key that stays silent until the next
// start or another key that falls silent.
void TFrmSetKey::RebindChannel(int line, const std::string& oldPath, const std::string& path) {
    const std::string oldUpperPath = LocaleUpperCase(oldPath);
    TrkDSMixerChannel* channel =
        oldPath.empty() ? nullptr : FindChannel(*ChannelList, oldUpperPath);
    const bool spare = channel != nullptr && ChannelsWithPath(*ChannelList, oldUpperPath) >
                                                 OtherLinesWithPath(*KeyList, oldUpperPath, line);
    if (spare) {
        channel->SetFileName(LocaleUpperCase(path), ResolveKeyPath(path));
    } else {
        mainWindow_.CreateChannel(path);
    }
}
