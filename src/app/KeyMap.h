#pragma once
// The key map's rules: Keys.txt read into and written from a list of lines, the parts of a
// line, and the rules that tie a key code to its line and a line to its channels. The lists
// themselves belong to KeyBindings (app/KeyBindings.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextList.h"

class TrkDSMixerChannel;
// The channels made for the key map's lines, in the order they were made.
using TChannelList = std::vector<TrkDSMixerChannel*>;

// UserPath followed by Keys.txt.
std::string KeyMapFileName();

// Fills `keys` from Keys.txt when the file exists; when the user's files live apart from the
// data and there is none (the folder could not be made or written), from the data folder's
// default key map, which is not written anywhere. A Keys.txt that exists but cannot be read
// raises Exception, leaves `keys` as they were and is kept: the next SaveKeyMap first moves it
// aside under a name of its own, which the error text gives.
void LoadKeyMap(TStringList& keys);

// Writes every line of `keys`, each followed by CR LF, to Keys.txt, replacing it atomically.
// Raises Exception naming the file and the reason.
void SaveKeyMap(const TStringList& keys);

// The text before the first ';' of a key map line; empty when it has none.
std::string_view KeyCodeText(std::string_view line);

// The text after the first ';' of a key map line, further semicolons included; the whole line
// when it has none.
std::string_view KeyPathText(std::string_view line);

// The file a key map path names: a relative path is taken from the folder of the program's
// data (AppPath), as the program always started in its own folder, so the default key map's
// kit/ paths reach the kit of a build, a portable copy and an installed copy alike. Use it wherever
// the file is tested or opened.
std::string ResolveKeyPath(const std::string& path);

// A line's path part in upper case: the FileName of the line's channel.
std::string UpperPathOf(std::string_view line);

// The lines of `keys` other than line `except` whose path is `upperPath`.
int LinesWithPath(const TStringList& keys, const std::string& upperPath, int except = -1);

// Frees the channel whose FileName is `upperPath`, the one its lines share, and takes it out of
// `channels`; nothing when there is none.
void ReleaseChannel(TChannelList& channels, const std::string& upperPath);

// The key map line of a key code and its path in upper case, which is its channel's FileName.
struct TKeyLine {
    int index;
    std::string upperPath;
};

// The first line of `keys` whose code part, upper-cased, converts to `keyCode`.
std::optional<TKeyLine> FindKeyLine(const TStringList& keys, std::uint16_t keyCode);

// The first channel whose FileName equals `upperPath`; nullptr when none.
template <class TChannel>
TChannel* FindChannel(const std::vector<TChannel*>& channels, const std::string& upperPath) {
    for (TChannel* channel : channels) {
        if (channel->FileName() == upperPath) return channel;
    }
    return nullptr;
}
