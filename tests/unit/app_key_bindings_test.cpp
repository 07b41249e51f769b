// The key map's owner on a real Keys.txt in a temporary folder, with real channels on a
// manually clocked mixer: loading, the channel a key plays, storing, deleting, applying a kit,
// releasing, and the notice its listeners get after each change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/KeyBindings.h"
#include "app/uRotinas.h"
#include "engine/TrkDSMixerChannel.h"
#include "platform/system/SysUtils.h"
#include "platform/text/IniFile.h"
#include "support/channel_rig.h"
#include "support/message_box_recorder.h"

namespace {

// Each test gets a folder, a mixer and a key map of its own. The tests drive the map through its
// public calls, then compare four things: the lines in memory, Keys.txt, the channels and the
// count of notices.
class KeyBindingsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Both paths are globals, so they are set anew for every test and before any Load;
        // Keys.txt and the relative sound paths are then found in the temporary folder.
        AppPath = UserPath = rig.Folder().Path();
        ReadRuntimeTexts(TIniFile(rig.Folder().File("none.ini")));  // every text's default
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) rig.WriteNoise(name, 0.05);
        // This file exists, so it gets past a check for missing files and fails only when it is
        // opened as a sound.
        rig.Folder().Write("bad.wav", "This is a text file, not a sound.\n");
        QObject::connect(&bindings, &KeyBindings::Changed, [this] { ++changes; });
    }

    // Writes Keys.txt and loads it.
    void Load(const std::string& keys) {
        // Loading gives a notice of its own, so tests that count the notices of a later change set
        // `changes` back to 0 after this.
        rig.Folder().Write("Keys.txt", keys);
        bindings.Load();
    }

    std::string Keys() const { return rig.Folder().Read("Keys.txt"); }

    // Each channel's FileName, in the list's order.
    std::vector<std::string> ChannelNames() const {
        // FileName is the path in upper case, so a line with a.wav shows up here as A.WAV.
        std::vector<std::string> names;
        for (const TrkDSMixerChannel* channel : bindings.Channels()) {
            names.push_back(channel->FileName());
        }
        return names;
    }

    // Keys.txt cannot be replaced while a folder has its name.
    void BlockKeysFile() const {
        // The file has to go first, since a folder cannot be created over it. The lines already
        // loaded stay in memory, so the next change fails only when it writes.
        std::filesystem::remove(rig.Folder().File("Keys.txt"));
        std::filesystem::create_directory(rig.Folder().File("Keys.txt"));
    }

    // Declared before `bindings`, which is built on its mixer: members are destroyed in reverse
    // order, so the mixer outlives the key map.
    ChannelRig rig;
    MessageBoxRecorder boxes;
    KeyBindings bindings{rig.Mixer()};
    int changes = 0;
};

using Names = std::vector<std::string>;

// Four lines give two channels: 67 shares the one 65 made, and 66 gets a message box instead of a
// channel but keeps its line.
TEST_F(KeyBindingsTest, LoadMakesAChannelPerPathWhoseFileExists) {
    Load("65;a.wav\r\n66;gone.wav\r\n67;a.wav\r\n68;b.wav\r\n");
    EXPECT_EQ(bindings.Lines().Count(), 4);
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV", "B.WAV"}));
    // The mixer holds the same channels in the same order, with nothing left over from the missing
    // file.
    EXPECT_EQ(rig.Mixer().Channels(), bindings.Channels());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Arquivo não encontrado:\rgone.wav"));
    EXPECT_EQ(changes, 1);
}

// A folder named Keys.txt makes the read fail. The listeners are told even though Load throws, so
// what they show can follow the now empty map.
TEST_F(KeyBindingsTest, UnreadableKeysFileLeavesTheMapEmptyAndIsReported) {
    std::filesystem::create_directory(rig.Folder().File("Keys.txt"));
    EXPECT_THROW(bindings.Load(), Exception);
    EXPECT_EQ(bindings.Lines().Count(), 0);
    EXPECT_TRUE(bindings.Channels().empty());
    EXPECT_EQ(changes, 1);
}

// A key plays the first channel of its first line's path in upper case, whichever line made
// that channel: a line whose file is missing plays the file of another line that differs from
// it only in letter case.
TEST_F(KeyBindingsTest, KeyPlaysTheFirstChannelOfItsFirstLinesPath) {
    // Only a.wav is on disk, so 66 relies on the channel 65 made. $41 is 65 again and loses to the
    // first line, yet its b.wav still gets a channel. Key 67 takes b.wav from its first line;
    // c.wav has a channel that no key reaches. 69 has a line but no file, and 70 has no line.
    Load("65;a.wav\r\n66;A.WAV\r\n$41;b.wav\r\n67;b.wav\r\n67;c.wav\r\n69;gone.wav\r\n");
    const TChannelList& channels = bindings.Channels();
    ASSERT_EQ(ChannelNames(), (Names{"A.WAV", "B.WAV", "C.WAV"}));
    EXPECT_EQ(bindings.ChannelOfKey(65), channels[0]);
    EXPECT_EQ(bindings.ChannelOfKey(66), channels[0]);
    EXPECT_EQ(bindings.ChannelOfKey(67), channels[1]);
    EXPECT_EQ(bindings.ChannelOfKey(69), nullptr);
    EXPECT_EQ(bindings.ChannelOfKey(70), nullptr);
}

// A key map grown long by mistake: thousands of lines naming a few files make one channel per
// file, and each missing path, as written, is reported once.
TEST_F(KeyBindingsTest, ManyLinesOfFewFilesShareChannelsAndReportEachMissingPathOnce) {
    const char* const paths[] = {"a.wav", "gone.wav", "b.wav", "A.WAV", "GONE.WAV"};
    std::string keys;
    for (int i = 0; i < 10000; ++i) {
        // 300 is a multiple of 5, so a key names the same path each time it comes round: key k has
        // paths[(k - 1) % 5]. Key 1 has a.wav, 2 gone.wav, 3 b.wav and 4 A.WAV; keys stop at 300.
        keys += std::to_string(i % 300 + 1) + ";" + paths[i % 5] + "\r\n";
    }
    Load(keys);
    EXPECT_EQ(bindings.Lines().Count(), 10000);
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV", "B.WAV"}));
    EXPECT_EQ(rig.Mixer().Channels(), bindings.Channels());
    std::vector<QString> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    // Missing paths are told apart by letter case, though channels are not: gone.wav and GONE.WAV
    // each get a box, in the order of their first lines. A.WAV is reported too, although its key
    // plays a.wav's channel.
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Arquivo não encontrado:\rgone.wav"),
                                           QStringLiteral("Arquivo não encontrado:\rA.WAV"),
                                           QStringLiteral("Arquivo não encontrado:\rGONE.WAV")}));
    const TChannelList& channels = bindings.Channels();
    EXPECT_EQ(bindings.ChannelOfKey(1), channels[0]);
    EXPECT_EQ(bindings.ChannelOfKey(4), channels[0]);  // A.WAV is missing: a.wav plays
    EXPECT_EQ(bindings.ChannelOfKey(3), channels[1]);
    EXPECT_EQ(bindings.ChannelOfKey(2), nullptr);
    EXPECT_EQ(bindings.ChannelOfKey(301), nullptr);
}

// The key's first line is found anew after every change, one that failed included.
TEST_F(KeyBindingsTest, KeyFollowsItsFirstLineThroughEveryChange) {
    Load("65;a.wav\r\n65;b.wav\r\n");
    // Looks the key up again at each call and keeps no channel pointer, since a change may free
    // the channel.
    const auto fileOf = [this](std::uint16_t key) {
        const TrkDSMixerChannel* channel = bindings.ChannelOfKey(key);
        return channel != nullptr ? channel->FileName() : std::string("none");
    };
    EXPECT_EQ(fileOf(65), "A.WAV");
    // The second line of 65 becomes its first, so the key moves from a.wav to b.wav.
    bindings.Delete(0);
    EXPECT_EQ(fileOf(65), "B.WAV");
    bindings.Store("66", "c.wav");
    EXPECT_EQ(fileOf(66), "C.WAV");
    bindings.Store("65", "a.wav");
    EXPECT_EQ(fileOf(65), "A.WAV");
    bindings.ApplyKit({{67, "b.wav"}}, KitImportMode::Append);
    EXPECT_EQ(fileOf(67), "B.WAV");
    BlockKeysFile();
    EXPECT_THROW(bindings.Delete(0), Exception);
    EXPECT_EQ(fileOf(65), "A.WAV");
    bindings.Release();
    EXPECT_EQ(fileOf(65), "none");
}

// One call of Store: the file before it, its two arguments, and the file and channels expected
// after it.
struct StoreCase {
    const char* name;
    std::string keys;  // Keys.txt before
    std::string code;
    std::string path;
    std::string keysAfter;
    Names channelsAfter;
    bool sameFirstChannel;  // the first channel reopened in its place
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the folder, mixer and helpers from the fixture and adds only the parameter, so the plain
// tests can go on using KeyBindingsTest without one.
class KeyBindingsStore : public KeyBindingsTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(KeyBindingsStore, WritesTheLineAndLeavesEachKeyItsChannel) {
    const StoreCase& c = GetParam();
    Load(c.keys);
    // Kept as a bare pointer to compare identity later: the same object in first place means the
    // channel was reopened or left alone, not replaced by a new one.
    const TrkDSMixerChannel* first = bindings.Channels().empty() ? nullptr : bindings.Channels()[0];
    changes = 0;
    bindings.Store(c.code, c.path);
    EXPECT_EQ(Keys(), c.keysAfter);
    // Memory and disk must hold the same text after a successful store, line ends included.
    EXPECT_EQ(bindings.Lines().Text(), c.keysAfter);
    EXPECT_EQ(ChannelNames(), c.channelsAfter);
    EXPECT_EQ(first != nullptr && bindings.Channels()[0] == first, c.sameFirstChannel);
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBindingsStore,
    testing::Values(
        StoreCase{"NewCodeAppendsLineAndChannel", "65;a.wav\r\n", "66", "b.wav",
                  "65;a.wav\r\n66;b.wav\r\n", Names{"A.WAV", "B.WAV"}, true},
        StoreCase{"FirstLineOfTheCodeReplacedInPlace", "65;a.wav\r\n66;b.wav\r\n65;c.wav\r\n", "65",
                  "c.wav", "65;c.wav\r\n66;b.wav\r\n65;c.wav\r\n", Names{"B.WAV", "C.WAV"},
                  false},
        StoreCase{"CodeMatchedByteForByte", "065;a.wav\r\n", "65", "b.wav",
                  "065;a.wav\r\n65;b.wav\r\n", Names{"A.WAV", "B.WAV"}, true},
        StoreCase{"OtherLineOfTheOldFileKeepsItsChannel", "65;a.wav\r\n66;a.wav\r\n", "65", "b.wav",
                  "65;b.wav\r\n66;a.wav\r\n", Names{"A.WAV", "B.WAV"}, true},
        StoreCase{"ChannelNoOtherLinePlaysReopenedOnTheNewFile", "65;a.wav\r\n66;b.wav\r\n", "65",
                  "c.wav", "65;c.wav\r\n66;b.wav\r\n", Names{"C.WAV", "B.WAV"}, true},
        StoreCase{"FileAnotherLinePlaysIsSharedAndTheOldChannelFreed", "65;a.wav\r\n66;b.wav\r\n",
                  "65", "b.wav", "65;b.wav\r\n66;b.wav\r\n", Names{"B.WAV"}, false},
        StoreCase{"MissingFileFreesTheOldChannel", "65;a.wav\r\n66;b.wav\r\n", "65", "gone.wav",
                  "65;gone.wav\r\n66;b.wav\r\n", Names{"B.WAV"}, false},
        StoreCase{"ChannelsSharedByTheOldFileStayWithItsOtherLine",
                  "65;a.wav\r\n66;gone.wav\r\n67;A.WAV\r\n", "65", "b.wav",
                  "65;b.wav\r\n66;gone.wav\r\n67;A.WAV\r\n", Names{"A.WAV", "B.WAV"}, true},
        StoreCase{"LineWithoutChannelGetsOne", "65;gone.wav\r\n66;a.wav\r\n", "65", "b.wav",
                  "65;b.wav\r\n66;a.wav\r\n", Names{"A.WAV", "B.WAV"}, true},
        StoreCase{"OddLinesKeptAsWritten", "\n65\r\nsom.wav\r\n$41;c.wav", "66", "b.wav",
                  "\r\n65\r\nsom.wav\r\n$41;c.wav\r\n66;b.wav\r\n", Names{"C.WAV", "B.WAV"}, true}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// A failed write does not undo a store: the new line and its channel stay in memory and the key
// plays, while the caller learns of the failure from the exception. Delete behaves the other way
// and puts its line back.
TEST_F(KeyBindingsTest, StoreThatCannotWriteKeepsTheBindingInMemoryAndTellsTheListeners) {
    Load("65;a.wav\r\n");
    BlockKeysFile();
    changes = 0;
    EXPECT_THROW(bindings.Store("66", "b.wav"), Exception);
    EXPECT_EQ(bindings.Lines().Text(), "65;a.wav\r\n66;b.wav\r\n");
    EXPECT_NE(bindings.ChannelOfKey(66), nullptr);
    EXPECT_EQ(changes, 1);
}

// One store of bad.wav that must be refused, with the key map it must leave untouched.
struct UnplayableCase {
    const char* name;
    std::string keys;  // Keys.txt before and after
    std::string code;  // bound to a file that exists but is no sound
};

void PrintTo(const UnplayableCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyBindingsUnplayable : public KeyBindingsTest,
                              public testing::WithParamInterface<UnplayableCase> {};

// The line in memory stays the one Keys.txt holds, and keeps the sound it had.
TEST_P(KeyBindingsUnplayable, StoreChangesNothingAndTellsTheListeners) {
    const UnplayableCase& c = GetParam();
    Load(c.keys);
    const Names channels = ChannelNames();
    // Key 65 is watched in every case, including the one that stores 66. Where its file is missing
    // this is null and has to stay null.
    const TrkDSMixerChannel* keyChannel = bindings.ChannelOfKey(65);
    changes = 0;
    // Only the fact that it throws is checked, not the type of the exception.
    EXPECT_ANY_THROW(bindings.Store(c.code, "bad.wav"));
    EXPECT_EQ(bindings.Lines().Text(), c.keys);
    EXPECT_EQ(Keys(), c.keys);
    // The names must match in order too, so a channel that was being reopened has to be back on
    // its old file in its old place.
    EXPECT_EQ(ChannelNames(), channels);
    EXPECT_EQ(bindings.ChannelOfKey(65), keyChannel);
    EXPECT_EQ(changes, 1);
}

// The cases cover the states a line can be in before the store: not there yet, sole user of its
// channel, sharing its channel, and without a channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBindingsUnplayable,
    testing::Values(
        UnplayableCase{"NewLine", "65;a.wav\r\n", "66"},
        UnplayableCase{"LineWhoseChannelNoOtherLinePlays", "65;a.wav\r\n66;b.wav\r\n", "65"},
        UnplayableCase{"LineWhoseChannelAnotherLinePlays", "65;a.wav\r\n66;a.wav\r\n", "65"},
        UnplayableCase{"LineWithoutChannel", "65;gone.wav\r\n66;a.wav\r\n", "65"}),
    [](const testing::TestParamInfo<UnplayableCase>& info) { return info.param.name; });

TEST_F(KeyBindingsTest, DeleteFreesTheChannelOfAFileNoLinePlaysAnyMore) {
    Load("65;a.wav\r\n66;b.wav\r\n67;A.WAV\r\n68;b.wav\r\n");
    ASSERT_EQ(ChannelNames(), (Names{"A.WAV", "B.WAV"}));
    changes = 0;
    bindings.Delete(1);
    EXPECT_EQ(Keys(), "65;a.wav\r\n67;A.WAV\r\n68;b.wav\r\n");
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV", "B.WAV"}));
    bindings.Delete(2);
    EXPECT_EQ(Keys(), "65;a.wav\r\n67;A.WAV\r\n");
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV"}));
    bindings.Delete(0);
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV"}));  // line 67 still plays it
    // With the last line gone Keys.txt is left empty, and the channel must leave the mixer as well
    // as the key map.
    bindings.Delete(0);
    EXPECT_EQ(Keys(), "");
    EXPECT_TRUE(bindings.Channels().empty());
    EXPECT_TRUE(rig.Mixer().Channels().empty());
    // One notice for each of the four deletes.
    EXPECT_EQ(changes, 4);
}

// Nothing is lost when the write fails: the line is still there and its channel was not freed, so
// the key goes on playing. The listeners are told all the same.
TEST_F(KeyBindingsTest, DeleteThatCannotWriteKeepsTheLineAndItsChannel) {
    Load("65;a.wav\r\n");
    BlockKeysFile();
    changes = 0;
    EXPECT_THROW(bindings.Delete(0), Exception);
    EXPECT_EQ(bindings.Lines().Text(), "65;a.wav\r\n");
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV"}));
    EXPECT_NE(bindings.ChannelOfKey(65), nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(KeyBindingsTest, ApplyKitWritesOnceAndEveryKeyPlays) {
    Load("65;a.wav\r\n66;b.wav\r\n");
    changes = 0;
    // 66 is rebound in place, which leaves b.wav without a line and frees its channel. 32 is new,
    // so it goes to the end and shares a.wav's channel. Two bindings make a single notice.
    bindings.ApplyKit({{66, "c.wav"}, {32, "a.wav"}}, KitImportMode::Append);
    EXPECT_EQ(Keys(), "65;a.wav\r\n66;c.wav\r\n32;a.wav\r\n");
    EXPECT_EQ(ChannelNames(), (Names{"A.WAV", "C.WAV"}));
    EXPECT_NE(bindings.ChannelOfKey(32), nullptr);
    EXPECT_EQ(changes, 1);
}

// Release empties the lines and channels in memory only. Writing the emptied map out would lose
// the user's keys, so Keys.txt must read as before.
TEST_F(KeyBindingsTest, ReleaseFreesEveryChannelAndKeepsTheFile) {
    Load("65;a.wav\r\n66;b.wav\r\n");
    changes = 0;
    bindings.Release();
    EXPECT_EQ(bindings.Lines().Count(), 0);
    EXPECT_TRUE(bindings.Channels().empty());
    EXPECT_TRUE(rig.Mixer().Channels().empty());
    EXPECT_EQ(Keys(), "65;a.wav\r\n66;b.wav\r\n");
    EXPECT_EQ(changes, 1);
}

}  // namespace
