// What a drummer with a pad controller hears: notes struck on a MIDI source in the PipeWire graph
// play the keys bound to them, each at its time and as loud as it was struck, and a source that
// goes away and one that comes are followed without a restart. The MIDI source is the test kit's
// own client; the captured output stays in the kept program folder (capture.wav) when a check
// fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/PipeWireMidiSender.h"
#include "testkit/PipeWireSinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// A note's sound must be heard within this of the note.
constexpr milliseconds kLatest{150};
// The program links a source within this of its appearing.
constexpr milliseconds kLinkPatience{5000};
// And the first notes of a new source wait this long after it runs (see plugSource).
constexpr milliseconds kLinkSettle{200};
constexpr milliseconds kTail{300};
constexpr int kRecordSeconds = 30;

// A pad: its key's code, the note bound to it and the seed of its sound.
struct Pad {
    std::string key;
    int code;
    std::uint8_t note;
    unsigned seed;
};

const Pad kKick{"a", 65, 36, 31};
const Pad kSnare{"s", 83, 38, 32};

class MidiPadsTest : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (!environment().onPipeWire()) GTEST_SKIP() << "MIDI comes through PipeWire's graph";
        ::setenv("PIPEWIRE_RUNTIME_DIR", environment().pipewireRuntimeDir().c_str(), 1);
    }

    // Binds each pad's sound to its key and its note, starts the program and the recording.
    void startWithPads(const std::vector<Pad>& pads) {
        std::vector<KeyBinding> bindings;
        std::ofstream notes(folder().path() / "Pads.ini", std::ios::binary);
        for (const Pad& pad : pads) {
            const auto file =
                folder().addSound(pad.key, makeNoiseBurst(pad.seed, milliseconds(300), kTestRate));
            bindings.push_back({pad.code, file});
            sounds_.emplace(pad.key, Sound::read(file));
            notes << "[" << pad.code << "]\r\nNote=" << int{pad.note} << "\r\n";
        }
        notes.close();
        folder().writeKeys(bindings);
        startBatukey();
        waitForMainWindow();
        recorder_.emplace(kTestRate, kRecordSeconds);
    }

    // A source plugged in: it plays once the program has linked it.
    std::unique_ptr<testkit::PipeWireMidiSender> plugSource(const char* name) const {
        auto source = std::make_unique<testkit::PipeWireMidiSender>(name);
        EXPECT_TRUE(source->WaitUntilRunning(kLinkPatience)) << name << " was never linked";
        // Running says some peer took the sender's buffers, which may be the session manager's
        // link before the program's own: a note sent then goes nowhere. The program links a
        // new source within a few cycles of its port appearing.
        std::this_thread::sleep_for(kLinkSettle);
        return source;
    }

    // Sends `notes` in one cycle and returns when the cycle placed them.
    static Clock::time_point strike(testkit::PipeWireMidiSender& source,
                                    std::vector<testkit::SentNote> notes) {
        source.Send(std::move(notes));
        for (int i = 0; i < 200 && !source.SentNs(); ++i) {
            std::this_thread::sleep_for(milliseconds(1));
        }
        const std::optional<std::int64_t> sent = source.SentNs();
        EXPECT_TRUE(sent) << "the source sent nothing";
        return Clock::time_point(std::chrono::nanoseconds(sent.value_or(0)));
    }

    OnsetFinder stopRecording() {
        std::this_thread::sleep_for(kTail);
        recording_.emplace(recorder_->Take());
        recorder_.reset();
        recording_->sound().write(folder().path() / "capture.wav");
        return OnsetFinder(*recording_);
    }

    // The pad's sound must start within kLatest of `struck`; nothing when it was not heard.
    std::optional<Onset> expectHeard(const OnsetFinder& finder, const Pad& pad,
                                     Clock::time_point struck, const std::string& what) const {
        const Onset onset = finder.find(sounds_.at(pad.key), struck);
        if (onset.score < kFound) {
            ADD_FAILURE() << what << ": the sound of note " << int{pad.note}
                          << " was not heard (best " << OnsetFinder::describe(onset) << ")";
            return std::nullopt;
        }
        std::cout << what << ": note to sound " << OnsetFinder::describe(onset) << '\n';
        EXPECT_GE(onset.delay, kEarliest) << what;
        EXPECT_LE(onset.delay, kLatest) << what;
        return onset;
    }

  private:
    std::map<std::string, Sound> sounds_;
    std::optional<testkit::PipeWireSinkRecorder> recorder_;
    std::optional<Recording> recording_;
};

TEST_F(MidiPadsTest, NotesPlayTheirKeysAsLoudAsTheyWereStruck) {
    startWithPads({kKick});
    const auto source = plugSource("e2e-pads");
    struct Hit {
        std::uint8_t velocity;
        Clock::time_point struck;
        std::optional<Onset> onset;
    };
    std::vector<Hit> hits{{127, {}, {}}, {64, {}, {}}, {32, {}, {}}};
    for (Hit& hit : hits) {
        hit.struck = strike(*source, {{kKick.note, hit.velocity, 0}});
        std::this_thread::sleep_for(milliseconds(500));
    }
    const OnsetFinder finder = stopRecording();
    std::vector<double> levels;
    for (Hit& hit : hits) {
        const std::string what = "velocity " + std::to_string(hit.velocity);
        hit.onset = expectHeard(finder, kKick, hit.struck, what);
        ASSERT_TRUE(hit.onset) << what;
        levels.push_back(finder.levelDb(hit.onset->time + milliseconds(10),
                                        hit.onset->time + milliseconds(250)));
        std::cout << what << ": " << levels.back() << " dB\n";
    }
    // The gain is (velocity / 127)²: 64 about 12 dB under 127, 32 about 12 dB under 64.
    EXPECT_NEAR(levels[0] - levels[1], 11.9, 1.5);
    EXPECT_NEAR(levels[1] - levels[2], 12.04, 1.5);
}

TEST_F(MidiPadsTest, TwoNotesOfOneCycleSoundAsFarApartAsTheyWereStruck) {
    startWithPads({kKick, kSnare});
    const auto source = plugSource("e2e-pads");
    constexpr std::uint32_t kApartFrames = 100;  // within the graph's 128-frame cycle
    const double apartMs = 1000.0 * kApartFrames / source->Rate();
    const auto struck = strike(*source, {{kKick.note, 127, 0}, {kSnare.note, 127, kApartFrames}});
    std::this_thread::sleep_for(milliseconds(500));
    const OnsetFinder finder = stopRecording();
    const auto kick = expectHeard(finder, kKick, struck, "first note of the cycle");
    const auto snare = expectHeard(finder, kSnare, struck, "second note of the cycle");
    ASSERT_TRUE(kick && snare);
    const Milliseconds apart = snare->time - kick->time;
    EXPECT_NEAR(apart.count(), apartMs, 0.25);
}

TEST_F(MidiPadsTest, ASourceThatEndsIsDroppedAndANewOneIsTakenUp) {
    startWithPads({kKick});
    std::vector<Clock::time_point> struck;
    {
        const auto first = plugSource("e2e-pads-first");
        struck.push_back(strike(*first, {{kKick.note, 127, 0}}));
        std::this_thread::sleep_for(milliseconds(400));
    }  // unplugged
    std::this_thread::sleep_for(milliseconds(300));
    {
        const auto second = plugSource("e2e-pads-second");
        struck.push_back(strike(*second, {{kKick.note, 127, 0}}));
        std::this_thread::sleep_for(milliseconds(400));
    }
    // The first comes back under its own name, as a controller plugged in again does.
    const auto again = plugSource("e2e-pads-first");
    struck.push_back(strike(*again, {{kKick.note, 127, 0}}));
    std::this_thread::sleep_for(milliseconds(400));
    const OnsetFinder finder = stopRecording();
    expectHeard(finder, kKick, struck[0], "the first source");
    expectHeard(finder, kKick, struck[1], "a new source after the first ended");
    expectHeard(finder, kKick, struck[2], "the first source plugged in again");
}

}  // namespace
}  // namespace e2e
