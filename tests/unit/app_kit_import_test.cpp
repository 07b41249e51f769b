// Binding a kit in the key map: Substituir and Acrescentar on a real Keys.txt in a temporary
// folder, with real channels on a manually clocked mixer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/KeyMap.h"
#include "app/KitImport.h"
#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"
#include "support/channel_rig.h"

namespace {

// One import: the key map before, the kit, and what should come of it. File names are bare here
// and get the test's folder later. The cases where writing fails leave the last two members empty,
// as nothing may change there.
struct ImportCase {
    const char* name;
    std::vector<std::string> lines;  // code;file in the folder
    std::vector<KitBinding> kit;     // paths in the folder
    KitImportMode mode;
    std::vector<std::string> keys;  // Keys.txt's lines afterwards, paths in the folder
    std::vector<std::string> made;  // the files given a channel by the import
};

void PrintTo(const ImportCase& c, std::ostream* out) {
    *out << c.name;
}

// Plays the part of the key map's owner: it holds the lines and the channels, and hands ImportKit
// a way to make a channel. The channels are plain pointers that this fixture owns.
class KitImport : public testing::TestWithParam<ImportCase> {
  protected:
    void SetUp() override {
        AppPath = UserPath = rig.Folder().Path();
        for (const char* name : {"a.wav", "s.wav", "d.wav", "k.wav", "sn.wav"}) {
            rig.WriteNoise(name, 0.05);
        }
        // Fills the map in memory only; Keys.txt does not exist until the import writes it.
        for (const std::string& line : GetParam().lines) {
            keys.Add(InFolder(line));
            const std::string path(KeyPathText(InFolder(line)));
            // One channel for each different path, compared in upper case as FileName stores it.
            // MakeChannel also records these in `made`, so tests clear that list before importing.
            if (FindChannel(channels, LocaleUpperCase(path)) == nullptr) MakeChannel(path);
        }
    }

    void TearDown() override {
        // Runs before the members are destroyed, so the channels go while their mixer still
        // exists. A channel that the import frees must be out of the list by now, or it would be
        // deleted twice.
        for (TrkDSMixerChannel* channel : channels) delete channel;
    }

    // "65;a.wav" with the folder before the file.
    std::string InFolder(const std::string& line) const {
        return std::string(KeyCodeText(line)) + ";" +
               rig.Folder().File(std::string(KeyPathText(line)));
    }

    // As the main window makes the channel of a path that has none.
    void MakeChannel(const std::string& path) {
        // The pointer owns the channel until its file is open: if SetFileName throws, the channel
        // is freed and never listed.
        auto channel = std::make_unique<TrkDSMixerChannel>(&rig.Mixer());
        channel->SetFileName(LocaleUpperCase(path), path);
        channels.push_back(channel.release());
        made.push_back(std::filesystem::path(path).filename().string());
    }

    std::vector<KitBinding> KitInFolder() const {
        std::vector<KitBinding> kit = GetParam().kit;
        // Kit paths get the same folder as the lines, so that a file named in both is recognised
        // as one.
        for (KitBinding& binding : kit) binding.path = rig.Folder().File(binding.path);
        return kit;
    }

    std::string KeysText(const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& line : lines) text += InFolder(line) + "\r\n";
        return text;
    }

    // The channels' files, sorted, upper case.
    std::vector<std::string> ChannelFiles() const {
        // Sorted because only which files have a channel matters here, not the channels' order.
        std::vector<std::string> files;
        for (const TrkDSMixerChannel* channel : channels) files.push_back(channel->FileName());
        std::sort(files.begin(), files.end());
        return files;
    }

    // One channel for every path of the key map, none for anything else.
    std::vector<std::string> PathsOfLines() const {
        std::vector<std::string> paths;
        for (int i = 0; i < keys.Count(); ++i) {
            paths.push_back(LocaleUpperCase(std::string(KeyPathText(keys[i]))));
        }
        std::sort(paths.begin(), paths.end());
        // Lines that share a file count once. ChannelFiles keeps its duplicates, so a second
        // channel for one file makes the two lists differ.
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }

    ChannelRig rig;
    TStringList keys;
    TChannelList channels;
    std::vector<std::string> made;
};

TEST_P(KitImport, WritesKeysOnceAndLeavesEachKeyItsChannel) {
    const ImportCase& c = GetParam();
    made.clear();
    // The function is called for a path that has no channel yet; `made` thus shows exactly which
    // files were opened, and in what order.
    ImportKit(keys, channels, KitInFolder(), c.mode,
              [this](const std::string& path) { MakeChannel(path); });
    EXPECT_EQ(rig.Folder().Read("Keys.txt"), KeysText(c.keys));
    EXPECT_EQ(keys.Text(), KeysText(c.keys));
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(ChannelFiles(), PathsOfLines());
}

// Replace drops every old line, but a channel whose file the kit also plays is kept: k.wav moves
// from key 65 to 32 and 83 without being opened again. Append rewrites the line of a key the kit
// binds and adds the other keys at the end: 68 changes in place, 32 comes last, and a.wav and
// s.wav are untouched. d.wav loses its channel there, but keeps it where key 70 still plays it.
INSTANTIATE_TEST_SUITE_P(
    Modes, KitImport,
    testing::Values(ImportCase{"ReplaceTakesEveryBinding",
                               {"65;a.wav", "83;s.wav"},
                               {{32, "k.wav"}, {68, "sn.wav"}},
                               KitImportMode::Replace,
                               {"32;k.wav", "68;sn.wav"},
                               {"k.wav", "sn.wav"}},
                    ImportCase{"ReplaceKeepsTheChannelOfAFileTheKitPlaysOnTheSameKey",
                               {"32;k.wav", "65;a.wav"},
                               {{32, "k.wav"}},
                               KitImportMode::Replace,
                               {"32;k.wav"},
                               {}},
                    ImportCase{"AppendRebindsOnlyTheKitsKeysInPlace",
                               {"65;a.wav", "68;d.wav", "83;s.wav"},
                               {{68, "sn.wav"}, {32, "k.wav"}},
                               KitImportMode::Append,
                               {"65;a.wav", "68;sn.wav", "83;s.wav", "32;k.wav"},
                               {"sn.wav", "k.wav"}},
                    ImportCase{"AppendKeepsAFileAnotherKeyStillPlays",
                               {"68;d.wav", "70;d.wav"},
                               {{68, "sn.wav"}},
                               KitImportMode::Append,
                               {"68;sn.wav", "70;d.wav"},
                               {"sn.wav"}},
                    ImportCase{"ReplaceSharesTheChannelOfAFileAmongItsLines",
                               {"65;k.wav"},
                               {{32, "k.wav"}, {83, "k.wav"}},
                               KitImportMode::Replace,
                               {"32;k.wav", "83;k.wav"},
                               {}},
                    ImportCase{"AppendOfTheSameKitChangesNothing",
                               {"32;k.wav", "68;sn.wav"},
                               {{32, "k.wav"}, {68, "sn.wav"}},
                               KitImportMode::Append,
                               {"32;k.wav", "68;sn.wav"},
                               {}},
                    ImportCase{"AppendToAnEmptyKeyMap",
                               {},
                               {{32, "k.wav"}},
                               KitImportMode::Append,
                               {"32;k.wav"},
                               {"k.wav"}}),
    [](const testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

// A suite name of its own, so that this test runs on its own cases and not on those above.
class KitImportWriteFails : public KitImport {};

// Keys.txt cannot be replaced when a folder has its name.
TEST_P(KitImportWriteFails, ChangesNothing) {
    // No Keys.txt has been written yet, so the folder can be created without removing anything.
    std::filesystem::create_directory(rig.Folder().File("Keys.txt"));
    const std::string before = keys.Text();
    const std::vector<std::string> files = ChannelFiles();
    made.clear();
    EXPECT_THROW(ImportKit(keys, channels, KitInFolder(), GetParam().mode,
                           [this](const std::string& path) { MakeChannel(path); }),
                 Exception);
    EXPECT_EQ(keys.Text(), before);
    EXPECT_EQ(ChannelFiles(), files);
    // Had a channel been made before the write failed, it would be listed here. The file therefore
    // has to be written before any channel is made or freed.
    EXPECT_TRUE(made.empty());
}

// Both cases would need a new channel for k.wav and leave a.wav without a line, so a change made
// too early would show in either mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, KitImportWriteFails,
    testing::Values(ImportCase{"Replace", {"65;a.wav"}, {{32, "k.wav"}}, KitImportMode::Replace},
                    ImportCase{"Append", {"65;a.wav"}, {{65, "k.wav"}}, KitImportMode::Append}),
    [](const testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

}  // namespace
