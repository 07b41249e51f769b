// The pads' settings in Pads.ini: what is read from the user's file or the data folder's
// default, what a malformed value gives, and what each write leaves in the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PadSettings.h"
#include "platform/system/SysUtils.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"

namespace {

using Pad = PadSettings::Pad;

// A user's folder and a data folder of their own.
class PadSettingsFiles : public testing::Test {
  protected:
    // Can be called again within a test after the files change: each call reads them afresh and
    // replaces the values held in pads.
    void Load() { pads.Load(user.File("Pads.ini"), data.File("Pads.default.ini")); }

    // Two separate folders, so a write that lands beside the default instead of in the user's
    // folder is noticed.
    TempFolder user;
    TempFolder data;
    PadSettings pads;
};

TEST_F(PadSettingsFiles, ValuesReadFromTheUsersFile) {
    struct Case {
        const char* label;
        std::string section;  // the lines of key 68's section
        Pad expected;
    };
    // Volume is accepted from -4000 to 0, with -10000 as a separate value for off; -4001 lies in
    // the gap and gives 0. Pan runs from -10000 to 10000 and ChokeGroup from 0 to 8. A value
    // outside is dropped, not moved to the nearest end.
    const std::vector<Case> cases = {
        {"nothing set", "", {0, 0, 0}},
        {"every value", "Volume=-600\r\nPan=-2500\r\nChokeGroup=3\r\n", {-600, -2500, 3}},
        {"the ends of each range", "Volume=-4000\r\nPan=10000\r\nChokeGroup=8\r\n",
         {-4000, 10000, 8}},
        {"off, full left, no group", "Volume=-10000\r\nPan=-10000\r\nChokeGroup=0\r\n",
         {-10000, -10000, 0}},
        {"blanks and letter case", "  volume = -30 \r\nPAN=\t40\r\nchokegroup=1\r\n", {-30, 40, 1}},
        {"hexadecimal as the settings take it", "Pan=$10\r\n", {0, 16, 0}},
        {"lone line feeds", "Volume=-1\nPan=1\nChokeGroup=2\n", {-1, 1, 2}},
        // Malformed: each is ignored, its default stands, the other values are read.
        {"words", "Volume=loud\r\nPan=left\r\nChokeGroup=one\r\n", {0, 0, 0}},
        {"empty values", "Volume=\r\nPan=\r\nChokeGroup=\r\n", {0, 0, 0}},
        {"fractions", "Volume=-1.5\r\nPan=2.0\r\nChokeGroup=1.0\r\n", {0, 0, 0}},
        {"trailing text", "Volume=-600 dB\r\nPan=5x\r\nChokeGroup=2 3\r\n", {0, 0, 0}},
        {"above the ranges", "Volume=1\r\nPan=10001\r\nChokeGroup=9\r\n", {0, 0, 0}},
        {"below the ranges", "Volume=-4001\r\nPan=-10001\r\nChokeGroup=-1\r\n", {0, 0, 0}},
        {"beyond 32 bits", "Volume=-99999999999\r\nPan=4294967296\r\n", {0, 0, 0}},
        {"one bad among good", "Volume=-600\r\nPan=far\r\nChokeGroup=4\r\n", {-600, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Key 68's lines sit between two other sections, so a value credited to the wrong section
        // changes one of the checks below.
        user.Write("Pads.ini", "[65]\r\nVolume=-1234\r\n[68]\r\n" + c.section + "[70]\r\nPan=99\r\n");
        Load();
        EXPECT_EQ(pads.PadOf(68), c.expected);
        EXPECT_EQ(pads.PadOf(65), (Pad{-1234, 0, 0}));
        // Key 71 has no section at all and must give the same defaults as an empty one.
        EXPECT_EQ(pads.PadOf(71), Pad{});
    }
}

TEST_F(PadSettingsFiles, MasterVolumeReadFromItsSection) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"", 0},
        {"MasterVolume=-1200\r\n", -1200},
        {"MasterVolume=-4000\r\n", -4000},
        {"MasterVolume=0\r\n", 0},
        {"MasterVolume=-10000\r\n", 0},  // the mix has no "off"
        {"MasterVolume=-4001\r\n", 0},
        {"MasterVolume=3\r\n", 0},
        {"MasterVolume=quiet\r\n", 0},
    };
    for (const auto& [lines, expected] : cases) {
        SCOPED_TRACE(lines);
        // The MasterVolume under [68] is a decoy: in the row with no lines under [Pads] the result
        // must be 0, not -300.
        user.Write("Pads.ini", "[Pads]\r\n" + lines + "[68]\r\nMasterVolume=-300\r\n");
        Load();
        EXPECT_EQ(pads.MasterVolume(), expected);
    }
}

TEST_F(PadSettingsFiles, TheDefaultIsReadWhileTheUserHasNoFile) {
    data.Write("Pads.default.ini", "[83]\r\nChokeGroup=1\r\n[Pads]\r\nMasterVolume=-100\r\n");
    Load();
    EXPECT_EQ(pads.PadOf(83).chokeGroup, 1);
    EXPECT_EQ(pads.MasterVolume(), -100);
    EXPECT_FALSE(user.Exists("Pads.ini"));

    // The user's own file wins whole, even where it says nothing.
    user.Write("Pads.ini", "[68]\r\nPan=500\r\n");
    Load();
    // The default file still gives key 83 group 1, but the two files are not merged: once the
    // user's file exists, a key missing from it gets the built-in defaults.
    EXPECT_EQ(pads.PadOf(83), Pad{});
    EXPECT_EQ(pads.PadOf(68).pan, 500);
    EXPECT_EQ(pads.MasterVolume(), 0);
}

TEST_F(PadSettingsFiles, NeitherFileGivesDefaults) {
    Load();
    EXPECT_EQ(pads.PadOf(65), Pad{});
    EXPECT_EQ(pads.MasterVolume(), 0);
}

TEST_F(PadSettingsFiles, TheFirstWriteStartsTheUsersFileFromTheDefault) {
    const std::string defaults = "; the kit's hats\r\n[83]\r\nChokeGroup=1\r\n[65]\r\nChokeGroup=1\r\n";
    data.Write("Pads.default.ini", defaults);
    Load();
    pads.SetVolume(32, -600);
    // The default's text, its comment line included, is copied byte for byte, and the new section
    // follows it.
    EXPECT_EQ(user.Read("Pads.ini"), defaults + "[32]\r\nVolume=-600\r\n");
    EXPECT_EQ(data.Read("Pads.default.ini"), defaults);
    // The write must not disturb what was loaded: the group from the default stays in memory
    // beside the new volume.
    EXPECT_EQ(pads.PadOf(83).chokeGroup, 1);
    EXPECT_EQ(pads.PadOf(32).volume, -600);

    // From now on the user's file is read, with the defaults kept in it.
    PadSettings again;
    // A second object reads the result from disk, so these checks do not rest on what pads
    // remembers.
    again.Load(user.File("Pads.ini"), data.File("Pads.default.ini"));
    EXPECT_EQ(again.PadOf(65).chokeGroup, 1);
    EXPECT_EQ(again.PadOf(32).volume, -600);
}

TEST_F(PadSettingsFiles, WritesKeepEveryLineTheyDoNotSet) {
    const std::string before =
        "[Pads]\r\nWindow=10,20,300,200\r\n[68]\r\nNote=38\r\nVolume=-100\r\n; mine\r\n";
    user.Write("Pads.ini", before);
    Load();
    pads.SetVolume(68, -200);
    pads.SetMasterVolume(-50);
    // Volume changes on its own line, ahead of the comment that follows it. MasterVolume was not
    // there, so it joins the end of the [Pads] section rather than the end of the file. Note and
    // Window, which these settings do not use, stay as they were.
    EXPECT_EQ(user.Read("Pads.ini"),
              "[Pads]\r\nWindow=10,20,300,200\r\nMasterVolume=-50\r\n[68]\r\nNote=38\r\n"
              "Volume=-200\r\n; mine\r\n");
}

// Whatever the caller asks, the file holds a value the next start reads back.
TEST_F(PadSettingsFiles, SetValuesAreBroughtIntoTheirRanges) {
    struct Case {
        const char* label;
        // A member pointer lets each row name its setter; the three setters share this signature.
        void (PadSettings::*set)(std::uint16_t, std::int32_t);
        std::int32_t asked;
        Pad expected;
    };
    // Setting differs from reading: a value out of range is moved, not dropped. For volume,
    // anything under -4000 becomes -10000, so asking for -4001 stores off. Stored as asked, it
    // would be refused at the next load and come back as 0, full volume.
    const std::vector<Case> cases = {
        {"a volume", &PadSettings::SetVolume, -2500, {-2500, 0, 0}},
        {"full volume", &PadSettings::SetVolume, 0, {0, 0, 0}},
        {"a gain above full", &PadSettings::SetVolume, 600, {0, 0, 0}},
        {"the quietest volume", &PadSettings::SetVolume, -4000, {-4000, 0, 0}},
        {"quieter than the quietest is off", &PadSettings::SetVolume, -4001, {-10000, 0, 0}},
        {"off", &PadSettings::SetVolume, -10000, {-10000, 0, 0}},
        {"below off", &PadSettings::SetVolume, -20000, {-10000, 0, 0}},
        {"a pan", &PadSettings::SetPan, -300, {0, -300, 0}},
        {"beyond the right", &PadSettings::SetPan, 10001, {0, 10000, 0}},
        {"beyond the left", &PadSettings::SetPan, -99999, {0, -10000, 0}},
        {"a group", &PadSettings::SetChokeGroup, 8, {0, 0, 8}},
        {"a group too high", &PadSettings::SetChokeGroup, 9, {0, 0, 8}},
        {"a negative group", &PadSettings::SetChokeGroup, -1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets a new folder, and loading from it clears what the row before set. The
        // zeros in the expected values depend on that.
        TempFolder folder;
        pads.Load(folder.File("Pads.ini"), data.File("Pads.default.ini"));
        (pads.*c.set)(66, c.asked);
        EXPECT_EQ(pads.PadOf(66), c.expected);
        PadSettings reread;
        reread.Load(folder.File("Pads.ini"), data.File("Pads.default.ini"));
        // Memory and file must agree: a value brought into range just in memory would pass the
        // check above and fail this one.
        EXPECT_EQ(reread.PadOf(66), c.expected);
    }
    // The master has no off, so below its range it stops at -4000, where a pad's volume would go
    // to -10000.
    const std::vector<std::pair<std::int32_t, std::int32_t>> masters = {
        {-1500, -1500}, {1, 0}, {-4001, -4000}, {-10000, -4000}};
    // Points pads back at the user's folder. It still holds the file name from the last row, whose
    // folder object is gone.
    Load();
    for (const auto& [asked, expected] : masters) {
        SCOPED_TRACE(asked);
        pads.SetMasterVolume(asked);
        EXPECT_EQ(pads.MasterVolume(), expected);
    }
}

TEST_F(PadSettingsFiles, EachWriteAnnouncesWhatChanged) {
    Load();
    std::vector<std::uint16_t> keys;
    std::vector<std::int32_t> masters;
    // With no receiver object, Qt calls the lambda directly during the emit, so the vectors are
    // filled by the time a setter returns and no event loop is needed.
    QObject::connect(&pads, &PadSettings::PadChanged, [&](std::uint16_t key) { keys.push_back(key); });
    QObject::connect(&pads, &PadSettings::MasterVolumeChanged,
                     [&](std::int32_t volume) { masters.push_back(volume); });
    pads.SetVolume(65, -100);
    pads.SetPan(66, 100);
    pads.SetChokeGroup(67, 2);
    pads.SetMasterVolume(-9000);
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{65, 66, 67}));
    // The signal carries the value as stored: -9000 was asked for and -4000 is announced.
    EXPECT_EQ(masters, std::vector<std::int32_t>{-4000});
}

TEST_F(PadSettingsFiles, AWriteThatFailsNamesTheFileAndChangesNothing) {
    // The folder "gone" is never made, so loading finds no file and the write has nowhere to go.
    const std::string fileName = user.File("gone/Pads.ini");
    pads.Load(fileName, data.File("Pads.default.ini"));
    bool announced = false;
    QObject::connect(&pads, &PadSettings::PadChanged, [&] { announced = true; });
    // A try block instead of EXPECT_THROW, because the message has to be examined; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        pads.SetVolume(68, -600);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(fileName), std::string::npos) << error.Message();
    }
    // The order this guards is file first, then memory and signal. A listener told too early would
    // show a volume the file never received.
    EXPECT_EQ(pads.PadOf(68), Pad{});
    EXPECT_FALSE(announced);
}

// An unreadable Pads.ini is named and kept: no write may replace what it holds.
TEST_F(PadSettingsFiles, AFileThatCannotBeReadIsNamedAndNeverWrittenOver) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string fileName = folder.File("Pads.ini");
        // Declared after folder, so it is destroyed first, while the folder it sits in still
        // exists.
        const HostileFile file(fileName, c.kind);
        // A default that could be read is at hand, so falling back to it would show as group 1 for
        // key 83.
        data.Write("Pads.default.ini", "[83]\r\nChokeGroup=1\r\n");
        try {
            pads.Load(fileName, data.File("Pads.default.ini"));
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(fileName), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
        }
        // A file that exists but cannot be read is not treated as a missing one: the built-in
        // defaults hold, not the default file's.
        EXPECT_EQ(pads.PadOf(83), Pad{});
        // The object stays usable after the failed load, but a write must raise. Starting a new
        // file from the default here would destroy what the user's file holds.
        EXPECT_THROW(pads.SetChokeGroup(83, 2), Exception);
        EXPECT_EQ(pads.PadOf(83), Pad{});
    }
}

}  // namespace
