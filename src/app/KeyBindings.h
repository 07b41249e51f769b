#pragma once
// KeyBindings: the one owner of the key map. It holds the lines of Keys.txt and the channels
// made for them on the main window's mixer, and every change to a binding goes through it:
// loading, storing or replacing one, deleting one, applying a kit. Each change is written to
// Keys.txt and announced with Changed, so every window that shows or plays the key map (and
// the key press path, which asks it for a key's channel) sees the same bindings. Main thread
// only.

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/KeyLineIndex.h"
#include "app/KeyMap.h"
#include "app/KitImport.h"
#include "platform/text/TextList.h"

class TrkDSMixer;

class KeyBindings : public QObject {
    Q_OBJECT
  public:
    // Channels are made on `mixer`, which must outlive them: Release or the destructor frees
    // them.
    explicit KeyBindings(TrkDSMixer& mixer);
    ~KeyBindings() override;
    KeyBindings(const KeyBindings&) = delete;
    KeyBindings& operator=(const KeyBindings&) = delete;

    // The lines as Keys.txt holds them, and the channels made for them: one for each path in
    // upper case whose file exists, which every line of that path plays.
    const TStringList& Lines() const { return lines_; }
    const TChannelList& Channels() const { return channels_; }

    // The first line whose code converts to `keyCode`; none when no line has it.
    std::optional<TKeyLine> LineOfKey(std::uint16_t keyCode) const;
    // The channel that plays `keyCode`: that of the key's line, found by the line's path in
    // upper case; nullptr when no line or no channel has it.
    TrkDSMixerChannel* ChannelOfKey(std::uint16_t keyCode) const;

    // Reads Keys.txt (LoadKeyMap's rules and errors), then makes the channel of each path in
    // turn. A path named by several lines is looked at once, so a missing file is reported
    // once. The channels stop at the first file that exists but cannot be played: its error
    // passes on and the lines after it stay without channels.
    void Load();

    // Binds `code` (a key code in decimal) to `path` (as typed): replaces the first line whose
    // code part is `code`, byte for byte, and gives the line's sound its new file, or appends
    // a line and its channel; then writes Keys.txt. Errors of the channel and of the write
    // pass on; a line whose new channel cannot be made is neither appended nor replaced.
    void Store(const std::string& code, const std::string& path);

    // Removes line `index` and writes Keys.txt, then frees the channel of its path when no
    // line plays that file any more. A failed write passes on with the line and its channel
    // kept.
    void Delete(int index);

    // Binds a kit's sounds (app/KitImport.h): Keys.txt written once, every key playing at once.
    void ApplyKit(const std::vector<KitBinding>& bindings, KitImportMode mode);

    // Frees every channel and empties the lines, without writing Keys.txt: at the main
    // window's close, while the mixer still exists.
    void Release();

  signals:
    // After every change of the lines or channels, also one that failed part way.
    void Changed();

  private:
    // Gives `path` (as typed) a channel: the one its path in upper case has, else a new one
    // appended to Channels; or shows the missing-file box. A file that exists but cannot be
    // played raises the channel's error; no channel is left behind then.
    void EnsureChannel(const std::string& path);
    template <class TChange>
    void Change(TChange&& change);
    void FreeChannels();
    int LineOfCode(const std::string& code) const;
    void Replace(int index, const std::string& line);
    void RebindChannel(int line, const std::string& oldPath, const std::string& path);
    void Reopen(TrkDSMixerChannel& channel, const std::string& oldPath, const std::string& path);

    TrkDSMixer& mixer_;
    TStringList lines_;
    TChannelList channels_;  // owned
    TKeyLineIndex index_;    // of lines_, built again after each change
};
