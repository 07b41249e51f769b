// Opening a kit from what the user picked: a folder of samples, a folder or file of a
// drum-machine kit, an SFZ file; which of its files play, and what is no kit at all.

#include <gtest/gtest.h>

#include <filesystem>

#include "kits/KitError.h"
#include "kits/KitPlan.h"
#include "kits/KitReader.h"
#include "support/hostile_file.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

namespace {

using kits::KitRow;
using kits::SoundState;
using testkit::SoundFileType;

// Gives each test an empty folder of its own to build a kit in, and helpers that write sounds and
// put the result in a form that is easy to compare.
class KitFolder : public testing::Test {
  protected:
    void Sound(const std::string& name, SoundFileType type = SoundFileType::WavS16,
               int channels = 1) const {
        // The name may include folders, as in "Kicks/Kick 02.wav", and these have to exist before
        // the file is written.
        std::filesystem::create_directories(std::filesystem::path(folder.File(name)).parent_path());
        testkit::WriteTone(folder.File(name), type, channels, 44100, 0.05, 440);
    }

    // Each row as "name key state".
    static std::vector<std::string> Shown(const std::vector<KitRow>& rows) {
        std::vector<std::string> shown;
        for (const KitRow& row : rows) {
            // The code is shown as its character, which works for the letters, digits and space
            // that kits are bound to here. The space bar, 32, shows as a space itself, so such a
            // row reads "Kick   plays" with three spaces in a row.
            const std::string key = row.key == 0 ? "-" : std::string(1, static_cast<char>(row.key));
            // Any state other than Plays and Missing is shown as refused.
            const char* state = row.state == SoundState::Plays     ? "plays"
                                : row.state == SoundState::Missing ? "missing"
                                                                   : "refused";
            shown.push_back(row.sound.name + " " + key + " " + state);
        }
        return shown;
    }

    void ExpectNotAKit(const std::string& path, kits::KitProblem problem) const {
        try {
            // Reading and planning are both inside the try, so it does not matter which of the two
            // finds the problem.
            kits::PlanKit(kits::ReadKit(path));
            // Leaves only this helper, so the test goes on to its next path.
            FAIL() << path << " opened as a kit";
        } catch (const kits::KitError& error) {
            EXPECT_EQ(error.Problem(), problem) << error.Message();
        }
    }

    TempFolder folder;
};

TEST_F(KitFolder, OfSamplesTakesAudioFilesInsideAndOneLevelDown) {
    Sound("snare.flac", SoundFileType::Flac16);
    Sound("Kick.wav");
    Sound("Kicks/Kick 02.wav");
    // Two levels down, so it must not appear in the list; notes.txt below must not either, because
    // of its type.
    Sound("Kicks/deeper/too-deep.wav");
    Sound("stereo hat.ogg", SoundFileType::OggVorbis, 2);
    folder.Write("notes.txt", "not a sound");
    const kits::Kit kit = kits::ReadKit(folder.Path());
    // The kit takes the name of its folder. Path() ends in a slash, so parent_path() first drops
    // that and filename() then gives the last folder.
    EXPECT_EQ(kit.name, std::filesystem::path(folder.Path()).parent_path().filename().string());
    // Files of the folder itself come first, in order of name without regard to case, then those
    // one level down with their folder in the name. The first kick takes the space bar, so the
    // second one gets another key, 1.
    EXPECT_EQ(Shown(kits::PlanKit(kit)),
              (std::vector<std::string>{"Kick   plays", "snare D plays", "stereo hat S plays",
                                        "Kicks/Kick 02 1 plays"}));
}

TEST_F(KitFolder, ListsFilesThatDoNotPlayWithTheirReasonAndGivesThemNoKey) {
    Sound("kick.wav");
    Sound("snare24.wav", SoundFileType::WavS24);
    Sound("three.wav", SoundFileType::WavS16, 3);
    folder.Write("broken.wav", "RIFF\x10\x01\x01\x01WAVEjunk");
    // With a drumkit.xml in the folder, its list decides what the rows are and in which order.
    // That is how gone.wav gets a row although there is no such file.
    folder.Write("drumkit.xml",
                 "<drumkit_info><name>Mixed</name><instrumentList>"
                 "<instrument><name>Kick</name><filename>kick.wav</filename></instrument>"
                 "<instrument><name>Snare</name><filename>snare24.wav</filename></instrument>"
                 "<instrument><name>Three</name><filename>three.wav</filename></instrument>"
                 "<instrument><name>Broken</name><filename>broken.wav</filename></instrument>"
                 "<instrument><name>Gone</name><filename>gone.wav</filename></instrument>"
                 "</instrumentList></drumkit_info>");
    const std::vector<KitRow> rows = kits::PlanKit(kits::ReadKit(folder.Path()));
    // The four that do not play keep their place in the list but show "-", so no key is spent on a
    // sound that stays silent.
    EXPECT_EQ(Shown(rows),
              (std::vector<std::string>{"Kick   plays", "Snare - refused", "Three - refused",
                                        "Broken - refused", "Gone - missing"}));
    EXPECT_EQ(rows[1].reason, "Invalid number of bits per sample.");
    EXPECT_EQ(rows[2].reason, "Invalid number of channels.");
    // Only a part is compared: the reason must name the file, whatever else it says.
    EXPECT_NE(rows[3].reason.find("broken.wav"), std::string::npos) << rows[3].reason;
}

TEST_F(KitFolder, DrumkitXmlAndSfzFilesOpenByName) {
    Sound("kit/kick.wav");
    Sound("kit/sn.wav");
    folder.Write("kit/drumkit.xml",
                 "<drumkit_info><name>Named</name><instrumentList><instrument><name>Snare</name>"
                 "<filename>sn.wav</filename></instrument></instrumentList></drumkit_info>");
    // The extension counts in capitals too. default_path is put before the sample name, so
    // kick.wav is found as kit/kick.wav, next to no file of that name in the folder of the SFZ
    // itself.
    folder.Write("My Kit.SFZ", "<control> default_path=kit/\n<region> sample=kick.wav key=36");
    const kits::Kit xml = kits::ReadKit(folder.File("kit/drumkit.xml"));
    EXPECT_EQ(xml.name, "Named");
    // Only the sound the file lists: kick.wav lies in the same folder but gets no row.
    EXPECT_EQ(Shown(kits::PlanKit(xml)), std::vector<std::string>{"Snare D plays"});
    const kits::Kit sfz = kits::ReadKit(folder.File("My Kit.SFZ"));
    // This SFZ gives no name for the kit, so it is the file name without its extension.
    EXPECT_EQ(sfz.name, "My Kit");
    EXPECT_EQ(Shown(kits::PlanKit(sfz)), std::vector<std::string>{"kick   plays"});
}

TEST_F(KitFolder, GivenByARelativePathHasSoundsWithFullPaths) {
    Sound("kit/kick.wav");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is changed for the one call and put
    // back before the checks.
    std::filesystem::current_path(folder.Path());
    const kits::Kit kit = kits::ReadKit("kit");
    std::filesystem::current_path(before);
    ASSERT_EQ(kit.sounds.size(), 1u);
    // The path must be made full while the kit is read. A relative one would lead nowhere by now,
    // as the current folder has changed back.
    EXPECT_EQ(kit.sounds[0].file, folder.File("kit/kick.wav"));
}

TEST_F(KitFolder, WhatIsNoKitOrPlaysNothingIsRefusedWithItsProblem) {
    using kits::KitProblem;
    Sound("lone.wav");
    std::filesystem::create_directory(folder.File("empty"));
    folder.Write("empty/readme.txt", "");
    folder.Write("text.sfz", "just some text\n");
    folder.Write("song.xml", "<song/>");
    folder.Write("bad.xml", "<drumkit_info><instrumentList>");
    // A proper kit file whose samples are all missing. It differs from text.sfz, which has no
    // region and so is no kit to begin with.
    folder.Write("gone.sfz", "<region> sample=gone1.wav <region> sample=gone2.wav");
    // lone.txt exists, so this sample is refused and not missing; the outcome for the kit is the
    // same, as nothing is left that plays.
    folder.Write("refused.sfz", "<region> sample=lone.txt");
    folder.Write("lone.txt", "not a sound");
    // A single sound is not a kit, even though it would play.
    ExpectNotAKit(folder.File("lone.wav"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("nothing-here"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("empty"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("text.sfz"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("song.xml"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("bad.xml"), KitProblem::NotAKit);
    ExpectNotAKit(folder.File("gone.sfz"), KitProblem::NothingPlays);
    ExpectNotAKit(folder.File("refused.sfz"), KitProblem::NothingPlays);
}

// A kit file is read as the program's other text files are: anything else is no kit, with the
// reason; an SFZ include of that kind is left out.
TEST_F(KitFolder, KitFileThatIsNoReadableTextIsNoKitAndItsReasonIsGiven) {
    Sound("kick.wav");
    for (const HostileCase& c : HostileCases()) {
        if (c.kind == HostileKind::Folder) continue;  // a folder is a folder of samples
        SCOPED_TRACE(c.label);
        const std::string sfz = folder.File(std::string(c.label) + ".sfz");
        const HostileFile file(sfz, c.kind);
        try {
            // Only read, not planned: unreadable text has to be turned down at this step.
            kits::ReadKit(sfz);
            ADD_FAILURE() << "opened as a kit";
        } catch (const kits::KitError& error) {
            EXPECT_EQ(error.Problem(), kits::KitProblem::NotAKit);
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
        }
        // The same file again, now named by an include in a good SFZ. There it must not raise an
        // error: the include adds nothing, and the one region after it is still read.
        const std::string including = folder.File(std::string(c.label) + "-includer.sfz");
        folder.Write(std::string(c.label) + "-includer.sfz",
                     "#include \"" + std::string(c.label) + ".sfz\"\n<region> sample=kick.wav");
        EXPECT_EQ(kits::ReadKit(including).sounds.size(), 1u);
    }
}

}  // namespace
