// The SFZ subset of drum kits: headers and their inheritance, the opcodes a kit needs,
// #define and #include, comments, and what a key then plays of layers and round robins.

#include <gtest/gtest.h>

#include <map>

#include "kits/SfzParser.h"

namespace {

using kits::SfzRegion;

// The parts of a region a case checks.
struct Expected {
    // The full path, with the base folder in front and forward slashes.
    std::string sample;
    // The note SfzInstruments settles on, not the raw opcode; -1 when the region gives none.
    int key;
    // The defaults here and below are what a region gets when it sets no such opcode, so a case
    // lists only what differs.
    int lovel = 0;
    int hivel = 127;
    int seq = 1;
};

struct SfzCase {
    // Used as the test's name, so letters and digits only, and unique in the table.
    const char* name;
    std::string text;
    // In the order of the text, with the regions of an included file at the place of its #include.
    std::vector<Expected> regions;
};

void PrintTo(const SfzCase& c, std::ostream* out) {
    *out << c.name;
}

// Included files by full path.
const std::map<std::string, std::string> kIncludes{
    {"/kit/defs.sfzh", "#define $SNARE 38\n"},
    {"/kit/hats/hat.sfzh", "<region> sample=hat.wav key=42\n"},
    {"/kit/self.sfz", "#include \"self.sfz\"\n<region> sample=again.wav\n"},
};

// Stands in for the disk: nullopt tells the parser that the file cannot be read. Since the map is
// keyed by full path, an include joined wrongly to the base folder is not found and its case
// fails.
std::optional<std::string> ReadInclude(const std::string& path) {
    const auto found = kIncludes.find(path);
    if (found == kIncludes.end()) return std::nullopt;
    return found->second;
}

std::vector<SfzRegion> Parse(const std::string& text) {
    return kits::ParseSfz(text, "/kit/", ReadInclude);
}

class SfzRegions : public testing::TestWithParam<SfzCase> {};

TEST_P(SfzRegions, AreReadWithWhatTheyInherit) {
    const SfzCase& c = GetParam();
    const std::vector<SfzRegion> regions = Parse(c.text);
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(regions.size(), c.regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(regions[i].sample, c.regions[i].sample);
        // Passing a list of one region makes instrument 0 this region's own, so its note can be
        // checked without grouping by note getting in the way.
        EXPECT_EQ(kits::SfzInstruments({regions[i]}).at(0).note, c.regions[i].key);
        EXPECT_EQ(regions[i].lovel, c.regions[i].lovel);
        EXPECT_EQ(regions[i].hivel, c.regions[i].hivel);
        EXPECT_EQ(regions[i].seqPosition, c.regions[i].seq);
    }
}

// With c4 as 60, C#2 is 36 + 1 = 37 and eb2 is 39. A region's note comes from key, else
// pitch_keycenter, else lokey. Sample paths start at the main file's folder even in an include, so
// hats/hat.sfzh gives /kit/hat.wav. self.sfz includes itself before its region, and the nesting
// ends after eight reads, hence eight equal regions. Replacing $K before $KEY would turn key=$KEY
// into 1EY.
INSTANTIATE_TEST_SUITE_P(
    Subset, SfzRegions,
    testing::Values(
        SfzCase{"OneRegion", "<region> sample=kick.wav key=36", {{"/kit/kick.wav", 36}}},
        SfzCase{"OpcodesOnLinesOfTheirOwn",
                "<region>\nsample=kick.wav\nkey=36\nlovel=10\nhivel=90\n",
                {{"/kit/kick.wav", 36, 10, 90}}},
        SfzCase{"GroupGivesItsRegions",
                "<group> key=38 hivel=100 <region> sample=a.wav <region> sample=b.wav lovel=5",
                {{"/kit/a.wav", 38, 0, 100}, {"/kit/b.wav", 38, 5, 100}}},
        SfzCase{"RegionOverridesGroupOverridesGlobal",
                "<global> key=40 lovel=1 <group> key=41 <region> sample=a.wav key=42",
                {{"/kit/a.wav", 42, 1}}},
        SfzCase{"NewGroupForgetsTheOld",
                "<group> key=38 <region> sample=a.wav <group> <region> sample=b.wav key=36",
                {{"/kit/a.wav", 38}, {"/kit/b.wav", 36}}},
        SfzCase{"MasterBetweenGlobalAndGroup",
                "<global> key=35 <master> key=36 <group> <region> sample=a.wav",
                {{"/kit/a.wav", 36}}},
        SfzCase{"NoteNames",
                "<region> sample=a.wav key=c4 <region> sample=b.wav key=C#2",
                {{"/kit/a.wav", 60}, {"/kit/b.wav", 37}}},
        SfzCase{"FlatNoteName", "<region> sample=a.wav key=eb2", {{"/kit/a.wav", 39}}},
        SfzCase{"PitchKeycenterWithoutKey",
                "<region> sample=a.wav lokey=30 hikey=50 pitch_keycenter=42",
                {{"/kit/a.wav", 42}}},
        SfzCase{"LokeyWhenNothingElse",
                "<region> sample=a.wav lokey=44 hikey=46",
                {{"/kit/a.wav", 44}}},
        SfzCase{"NoNote", "<region> sample=a.wav", {{"/kit/a.wav", -1}}},
        SfzCase{"SeqPosition",
                "<region> sample=a.wav key=38 seq_position=2",
                {{"/kit/a.wav", 38, 0, 127, 2}}},
        SfzCase{"DefaultPathAndBackslashes",
                "<control> default_path=Samples\\Kit\\ <region> sample=Kick\\k 1.wav key=36",
                {{"/kit/Samples/Kit/Kick/k 1.wav", 36}}},
        SfzCase{"AbsoluteSampleKeepsItsPath",
                "<region> sample=/usr/share/k.wav",
                {{"/usr/share/k.wav", -1}}},
        SfzCase{"SampleNameWithSpacesBeforeNextOpcode",
                "<region> sample=Big Kick 01.wav key=36 hivel=127",
                {{"/kit/Big Kick 01.wav", 36}}},
        SfzCase{
            "Define", "#define $KICK 36\n<region> sample=k.wav key=$KICK", {{"/kit/k.wav", 36}}},
        SfzCase{"LongerDefineFirst",
                "#define $K 1\n#define $KEY 36\n<region> sample=k.wav key=$KEY",
                {{"/kit/k.wav", 36}}},
        SfzCase{"IncludeDefinesAndRegions",
                "#include \"defs.sfzh\"\n#include \"hats/hat.sfzh\"\n<region> sample=s.wav "
                "key=$SNARE",
                {{"/kit/hat.wav", 42}, {"/kit/s.wav", 38}}},
        SfzCase{"IncludeOfItselfEnds", "#include \"self.sfz\"",
                std::vector<Expected>(8, Expected{"/kit/again.wav", -1})},
        SfzCase{"MissingIncludeSkipped",
                "#include \"none.sfzh\"\n<region> sample=a.wav",
                {{"/kit/a.wav", -1}}},
        SfzCase{"Comments",
                "// <region> sample=no.wav\n<region> sample=a.wav /* key=1\n"
                "still comment */ key=36 // key=37",
                {{"/kit/a.wav", 36}}},
        SfzCase{"UnknownOpcodesAndHeadersIgnored",
                "<region> sample=a.wav amp_veltrack=50 key=36 loop_mode=one_shot\n"
                "<curve> sample=curve.wav <effect> type=reverb",
                {{"/kit/a.wav", 36}}},
        SfzCase{"GeneratorsAreNoFiles", "<region> sample=*sine key=60", {}},
        SfzCase{"RegionWithoutSample", "<region> key=36", {}},
        SfzCase{"OutOfRangeValuesFallBack",
                "<region> sample=a.wav key=200 lovel=-5 hivel=900 seq_position=x",
                {{"/kit/a.wav", -1, 0, 127, 1}}},
        SfzCase{"GarbageIsNoError", "<<reg ion>> == = sample <", {}},
        SfzCase{"CrLfLines", "<region>\r\nsample=a.wav\r\nkey=36\r\n", {{"/kit/a.wav", 36}}}),
    [](const testing::TestParamInfo<SfzCase>& info) { return info.param.name; });

// Each file including two more would read 510 files eight levels deep.
TEST(SfzIncludes, FanningOutStopsAfterAFewHundredFiles) {
    int reads = 0;
    // Answers any path with the same text, so nothing but the parser's own limits ends the
    // reading.
    const kits::SfzIncludeReader fanOut = [&](const std::string&) {
        ++reads;
        return std::optional<std::string>(
            "#include \"a\"\n#include \"b\"\n<region> sample=x.wav\n");
    };
    const auto regions = kits::ParseSfz("#include \"a\"\n#include \"b\"\n", "/kit/", fanOut);
    // The depth limit alone would allow 2 + 4 + ... + 256 = 510 reads, so this pins a separate
    // limit on the total.
    EXPECT_EQ(reads, 256);
    // A file whose own includes were refused still gives its region, so there are as many regions
    // as reads.
    EXPECT_EQ(regions.size(), 256u);
}

// Regions of one note become one instrument, placed where the note first appears, while regions
// without a note stay apart. Here the three snares make one, the kick one and the two effects one
// each: four in all.
TEST(SfzInstruments, GroupRegionsByNoteAndKeepTheLoudestFirstRoundRobin) {
    // A new group drops the previous key, so the last, empty group leaves fx1 and fx2 without a
    // note.
    const auto regions = Parse(
        "<group> key=38\n"
        "<region> sample=snare_soft.wav hivel=63\n"
        "<region> sample=snare_loud_rr2.wav lovel=64 seq_position=2\n"
        "<region> sample=snare_loud_rr1.wav lovel=64 seq_position=1\n"
        "<group> key=36 <region> sample=kick.wav\n"
        "<group> <region> sample=fx1.wav <region> sample=fx2.wav\n");
    const std::vector<kits::KitInstrument> instruments = kits::SfzInstruments(regions);
    ASSERT_EQ(instruments.size(), 4u);
    EXPECT_EQ(instruments[0].note, 38);
    EXPECT_EQ(instruments[0].layers.size(), 3u);
    // The two loud layers reach velocity 127 and beat the soft one, which ends at 63; seq_position
    // 1 then beats 2. The second round robin comes first in the text, so simply taking the first
    // loud layer would fail.
    const auto snare = kits::ChosenSound(instruments[0]);
    ASSERT_TRUE(snare);
    EXPECT_EQ(snare->file, "/kit/snare_loud_rr1.wav");
    // The file's name without folder or extension.
    EXPECT_EQ(snare->name, "snare_loud_rr1");
    EXPECT_EQ(instruments[1].note, 36);
    EXPECT_EQ(instruments[2].layers.at(0).file, "/kit/fx1.wav");
    EXPECT_EQ(instruments[3].layers.at(0).file, "/kit/fx2.wav");
}

// Groups that stop each other, as drum kits chain them: the closed hat's group turns the open
// one off, the open one's turns the pedal's off. A group no off_by names stops nothing.
TEST(SfzInstruments, GroupsRelatedByOffByShareAChokeGroup) {
    // The two crashes and the snare sit under the group=7 header and inherit it. The crashes
    // replace it with their own group; the snare keeps 7 and adds an off_by that is no number.
    const std::vector<kits::KitInstrument> instruments = kits::SfzInstruments(Parse(
        "<group> group=1 <region> key=42 sample=hh_closed.wav\n"
        "<group> group=2 off_by=1 <region> key=46 sample=hh_open.wav\n"
        "<group> group=3 off_by=2 <region> key=44 sample=hh_pedal.wav\n"
        "<group> group=7 <region> key=36 sample=kick.wav\n"
        "<region> key=49 sample=crash1.wav group=10 off_by=11\n"
        "<region> key=57 sample=crash2.wav group=11\n"
        "<region> key=38 sample=snare.wav off_by=x\n"));
    ASSERT_EQ(instruments.size(), 7u);
    // Looks up by note, so most checks below do not depend on the order of the instruments.
    const auto groupOf = [&](int note) {
        for (const kits::KitInstrument& instrument : instruments) {
            if (instrument.note == note) return instrument.chokeGroup;
        }
        // A lambda that returns a value cannot use a fatal assertion. The failure is recorded here
        // because the empty string returned next would satisfy the checks that expect no choke
        // group.
        ADD_FAILURE() << "no instrument of note " << note;
        return std::string();
    };
    // The closed hat has no off_by itself; it gets a choke group because the open hat names its
    // group.
    EXPECT_NE(groupOf(42), "");
    EXPECT_EQ(groupOf(46), groupOf(42));
    // The pedal names group 2, not 1, so it joins the closed hat through the open one: 3 to 2 to
    // 1.
    EXPECT_EQ(groupOf(44), groupOf(42));
    EXPECT_NE(groupOf(49), "");
    EXPECT_EQ(groupOf(57), groupOf(49));
    // Unconnected chains must get different names, or a crash would silence the hats.
    EXPECT_NE(groupOf(49), groupOf(42));
    EXPECT_EQ(groupOf(36), "");
    // An off_by that cannot be read counts as none, so the snare is tied to nothing, not even to
    // the kick that shares group 7.
    EXPECT_EQ(groupOf(38), "");
    EXPECT_EQ(kits::ChosenSound(instruments[1])->chokeGroup, groupOf(42));
}

}  // namespace
