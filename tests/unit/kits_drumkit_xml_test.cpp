// drumkit.xml, the drum-machine kit file: the older and newer layouts, what a key plays of an
// instrument's layers, and text that is no kit. Ends with the GMRockKit that Debian's
// hydrogen-data package installs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kits/DrumkitXmlReader.h"
#include "kits/KitError.h"
#include "kits/KitPlan.h"
#include "kits/KitReader.h"

namespace {

using kits::DrumkitXml;
using kits::KitInstrument;

// The newer layout: layers inside instrument components, a namespace on the root, a component
// list whose names are not instruments.
constexpr char kNewLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<drumkit_info xmlns="http://www.hydrogen-music.org/drumkit">
 <name>New Kit</name>
 <componentList><drumkitComponent><id>0</id><name>Main</name></drumkitComponent></componentList>
 <instrumentList>
  <instrument>
   <id>0</id><name>Kick</name><midiOutNote>36</midiOutNote>
   <instrumentComponent>
    <component_id>0</component_id>
    <layer><filename>kick-soft.wav</filename><min>0</min><max>0.5</max></layer>
    <layer><filename>kick-hard.wav</filename><min>0.5</min><max>1</max></layer>
   </instrumentComponent>
  </instrument>
  <instrument>
   <id>1</id><name>Bongo</name>
   <instrumentComponent><layer><filename>/abs/bongo.flac</filename></layer></instrumentComponent>
  </instrument>
 </instrumentList>
</drumkit_info>
)";

// The older layout: layers directly in the instrument, and the oldest, a single file.
constexpr char kOldLayout[] = R"(<drumkit_info>
 <name>Old Kit</name>
 <instrumentList>
  <instrument>
   <name>Snare</name>
   <layer><filename>snare-hard.wav</filename><min>0.7</min><max>1.0</max></layer>
   <layer><filename>snare-soft.wav</filename><min>0.0</min><max>0.7</max></layer>
  </instrument>
  <instrument><name>Hat Open</name><filename>hat.wav</filename></instrument>
  <instrument><name>Empty</name></instrument>
 </instrumentList>
</drumkit_info>
)";

// An XML text and all that must be read from it. The instruments are written with the program's
// own type but compared field by field, so a failure points at the one that differs.
struct LayoutCase {
    const char* name;
    const char* xml;
    std::string kitName;
    std::vector<KitInstrument> instruments;
};

// GoogleTest finds this by the type of its argument and uses it to print the parameter; the name
// is enough, where the whole XML text would bury the result.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class DrumkitLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(DrumkitLayouts, GiveInstrumentsNotesAndLayers) {
    const LayoutCase& c = GetParam();
    // The folder is what relative file names are joined to: kick-soft.wav becomes
    // /kits/k/kick-soft.wav, while /abs/bongo.flac stays as it is.
    const DrumkitXml kit = kits::ReadDrumkitXml(c.xml, "/kits/k/");
    EXPECT_EQ(kit.name, c.kitName);
    // An ASSERT, as the loop uses one index for both lists and must not run past the shorter. The
    // layer count below is checked for the same reason.
    ASSERT_EQ(kit.instruments.size(), c.instruments.size());
    for (std::size_t i = 0; i < kit.instruments.size(); ++i) {
        SCOPED_TRACE(c.instruments[i].name);
        EXPECT_EQ(kit.instruments[i].name, c.instruments[i].name);
        EXPECT_EQ(kit.instruments[i].note, c.instruments[i].note);
        ASSERT_EQ(kit.instruments[i].layers.size(), c.instruments[i].layers.size());
        for (std::size_t j = 0; j < kit.instruments[i].layers.size(); ++j) {
            EXPECT_EQ(kit.instruments[i].layers[j].file, c.instruments[i].layers[j].file);
            // The file's 0 to 1 becomes 0 to 127, rounded: 0.5 is 63.5 and gives 64, 0.7 is 88.9
            // and gives 89. Neighbouring layers share the velocity where they meet.
            EXPECT_EQ(kit.instruments[i].layers[j].loVel, c.instruments[i].layers[j].loVel);
            EXPECT_EQ(kit.instruments[i].layers[j].hiVel, c.instruments[i].layers[j].hiVel);
        }
    }
}

// What a file leaves out has a fixed reading: no midiOutNote is note -1, and no min and max is the
// full range 0 to 127. An instrument without sounds is kept with an empty layer list, and layers
// stay in file order, as the snare's hard one comes first. The name of each case becomes part of
// the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Both, DrumkitLayouts,
    testing::Values(
        LayoutCase{
            "Newer",
            kNewLayout,
            "New Kit",
            {{"Kick", 36, {{"/kits/k/kick-soft.wav", 0, 64}, {"/kits/k/kick-hard.wav", 64, 127}}},
             {"Bongo", -1, {{"/abs/bongo.flac", 0, 127}}}}},
        LayoutCase{"Older",
                   kOldLayout,
                   "Old Kit",
                   {{"Snare",
                     -1,
                     {{"/kits/k/snare-hard.wav", 89, 127}, {"/kits/k/snare-soft.wav", 0, 89}}},
                    {"Hat Open", -1, {{"/kits/k/hat.wav", 0, 127}}},
                    {"Empty", -1, {}}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The velocity range decides, not the position: the snare lists its hard layer first, so taking
// the last one would fail. The instrument without layers has no sound to choose, and the result is
// then empty.
TEST(DrumkitSounds, TakeTheLoudestLayer) {
    const DrumkitXml kit = kits::ReadDrumkitXml(kOldLayout, "/k/");
    EXPECT_EQ(kits::ChosenSound(kit.instruments[0])->file, "/k/snare-hard.wav");
    EXPECT_FALSE(kits::ChosenSound(kit.instruments[2]));
}

// Instruments of one mute group stop each other; -1, a word or no group at all is none.
TEST(DrumkitSounds, MuteGroupsBecomeChokeGroups) {
    const DrumkitXml kit = kits::ReadDrumkitXml(R"(<drumkit_info><name>Hats</name><instrumentList>
  <instrument><name>Closed</name><muteGroup>0</muteGroup><filename>c.wav</filename></instrument>
  <instrument><name>Open</name><muteGroup> 0 </muteGroup><filename>o.wav</filename></instrument>
  <instrument><name>Kick</name><muteGroup>-1</muteGroup><filename>k.wav</filename></instrument>
  <instrument><name>Crash</name><muteGroup>3</muteGroup><filename>x.wav</filename></instrument>
  <instrument><name>Snare</name><filename>s.wav</filename></instrument>
  <instrument><name>Clap</name><muteGroup>loud</muteGroup><filename>p.wav</filename></instrument>
 </instrumentList></drumkit_info>)", "/k/");
    ASSERT_EQ(kit.instruments.size(), 6u);
    // A reference into kit, compared with the others below. The test asks only that a group has
    // some text and that equal groups have equal text, so the wording of the names is free to
    // change.
    const auto& hats = kit.instruments[0].chokeGroup;
    EXPECT_NE(hats, "");
    // Spaces around the number do not count, so " 0 " is the same group as "0". And 0 is a real
    // group; only a negative number in the file means none.
    EXPECT_EQ(kit.instruments[1].chokeGroup, hats);
    EXPECT_EQ(kit.instruments[2].chokeGroup, "");
    EXPECT_NE(kit.instruments[3].chokeGroup, "");
    EXPECT_NE(kit.instruments[3].chokeGroup, hats);
    EXPECT_EQ(kit.instruments[4].chokeGroup, "");
    EXPECT_EQ(kit.instruments[5].chokeGroup, "");
    // The group has to travel from the instrument to the sound chosen for it, since the sound is
    // what goes on to a key.
    EXPECT_EQ(kits::ChosenSound(kit.instruments[1])->chokeGroup, hats);
}

// A text that must be turned down, and what its message must mention.
struct BadCase {
    const char* name;
    const char* xml;
    const char* said;  // part of the message
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class DrumkitBadText : public testing::TestWithParam<BadCase> {};

TEST_P(DrumkitBadText, IsNotAKit) {
    // A try block rather than EXPECT_THROW, because the problem and the message of the caught
    // error are checked too.
    try {
        kits::ReadDrumkitXml(GetParam().xml, "/k/");
        FAIL() << "read as a kit";
    } catch (const kits::KitError& error) {
        EXPECT_EQ(error.Problem(), kits::KitProblem::NotAKit);
        EXPECT_NE(error.Message().find(GetParam().said), std::string::npos) << error.Message();
    }
}

// The cases fall into two kinds. The first two have no drumkit_info root, and the message names
// the element that was looked for. The others are broken markup, and the message gives the line
// where reading stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrumkitBadText,
    testing::Values(BadCase{"Empty", "", "drumkit_info"},
                    BadCase{"OtherRoot", "<song><name>x</name></song>", "drumkit_info"},
                    BadCase{"Unclosed", "<drumkit_info><instrumentList><instrument>", "line"},
                    BadCase{"Mismatched", "<drumkit_info><name>a</nome></drumkit_info>", "line 1"},
                    BadCase{"NotXml", "RIFF\x01\x02WAVEfmt ", "line 1"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// Debian's hydrogen-data package.
constexpr char kGMRockKit[] = "/usr/share/hydrogen/data/drumkits/GMRockKit";

TEST(GMRockKit, BindsItsDrumsToTheDefaultKitKeys) {
    // Skipped, not failed, where the package is not installed, so the suite still passes there.
    if (!std::filesystem::exists(std::string(kGMRockKit) + "/drumkit.xml")) {
        GTEST_SKIP() << kGMRockKit << " is not installed (Debian package hydrogen-data)";
    }
    const kits::Kit kit = kits::ReadKit(kGMRockKit);
    EXPECT_EQ(kit.name, "GMRockKit");
    const std::vector<kits::KitRow> rows = kits::PlanKit(kit);
    // From key code to the name of its sound, filled from the plan and then compared drum by drum.
    std::map<std::uint16_t, std::string> keys;
    for (const kits::KitRow& row : rows) {
        EXPECT_EQ(row.state, kits::SoundState::Plays) << row.sound.file << ": " << row.reason;
        // Key 0 means the sound got none. emplace() refuses a code that is already there, so two
        // sounds on one key fail here instead of the later one replacing the first.
        if (row.key != 0) EXPECT_TRUE(keys.emplace(row.key, row.sound.name).second) << row.key;
    }
    // Letters and the space have the same virtual-key code as their ASCII character, so 'D' is 68
    // and ' ' is 32. Looking up a key that is not bound adds an empty name, which makes the
    // comparison fail rather than the program.
    EXPECT_EQ(keys[' '], "Kick");
    EXPECT_EQ(keys['D'], "Snare");
    EXPECT_EQ(keys['F'], "Stick");
    EXPECT_EQ(keys['G'], "Hand Clap");
    EXPECT_EQ(keys['S'], "Hat Closed");
    EXPECT_EQ(keys['A'], "Hat Open");
    EXPECT_EQ(keys['J'], "Tom 1");
    EXPECT_EQ(keys['K'], "Tom 2");
    EXPECT_EQ(keys['L'], "Floor Tom");
    EXPECT_EQ(keys['E'], "Crash");
    EXPECT_EQ(keys['O'], "Ride");
    // Equal only if no row was left with key 0, as such rows are not entered in the map.
    EXPECT_EQ(keys.size(), rows.size()) << "every sound has a key of its own";
    // The loudest of the kick's five layers.
    EXPECT_EQ(std::filesystem::path(rows.at(0).sound.file).filename(), "Kick-Hardest.wav");
}

}  // namespace
