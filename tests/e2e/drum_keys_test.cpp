// What the user hears: key presses sent to the program's window must put the bound sounds into
// the sound server's output, on time, each on its own, overlapping, restarting and unbroken,
// and an unbound key must add nothing. The captured output stays in the kept program folder
// (capture.wav) when a check fails.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/E2eTest.h"
#include "support/ListeningThresholds.h"
#include "support/NoiseBurst.h"
#include "support/OnsetFinder.h"
#include "testkit/SinkRecorder.h"

namespace e2e {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// A key's sound must be heard within this of the key press.
constexpr milliseconds kLatest{150};
// A later part of a sound is looked for this near its place first.
constexpr milliseconds kNear{5};
// A while after the last sound, so the recording holds its end.
constexpr milliseconds kTail{300};

// A key, its Windows virtual-key code and the seed of its sound.
struct Pad {
    std::string key;
    int code;
    unsigned seed;
};

const Pad kPadA{"a", 65, 21};
const Pad kPadS{"s", 83, 22};
const Pad kPadD{"d", 68, 23};

class DrumKeysTest : public E2eTest {
  protected:
    // Writes a sound of the given length for each pad, binds it, starts the program with its
    // window focused and starts recording.
    void startWithPads(const std::vector<Pad>& pads, milliseconds length) {
        std::vector<KeyBinding> bindings;
        for (const auto& pad : pads) {
            const auto file =
                folder().addSound(pad.key, makeNoiseBurst(pad.seed, length, kTestRate));
            bindings.push_back({pad.code, file});
            sounds_.emplace(pad.key, Sound::read(file));
        }
        folder().writeKeys(bindings);
        startBatukey();
        waitForMainWindow();
        recorder_.emplace(environment().pulseServer(), kTestRate);
    }

    const Sound& sound(const Pad& pad) const { return sounds_.at(pad.key); }

    Clock::time_point press(const Pad& pad) const { return desktop().press(pad.key); }

    // Ends the capture, keeps it in the program folder and reads it.
    OnsetFinder stopRecording() {
        std::this_thread::sleep_for(kTail);
        recording_.emplace(recorder_->Take());
        recorder_.reset();
        recording_->sound().write(folder().path() / "capture.wav");
        return OnsetFinder(*recording_);
    }

    // The pad's sound must start within the tolerance after the press; nothing when it
    // was not heard at all.
    std::optional<Onset> expectStartsOnTime(const OnsetFinder& finder, const Pad& pad,
                                            Clock::time_point pressed,
                                            const std::string& what) const {
        const Onset onset = finder.find(sound(pad), pressed);
        if (onset.score < kFound) {
            ADD_FAILURE() << what << ": the sound of key " << pad.key << " was not heard (best "
                          << OnsetFinder::describe(onset) << ")";
            return std::nullopt;
        }
        std::cout << what << ": key " << pad.key << " to sound " << OnsetFinder::describe(onset)
                  << '\n';
        EXPECT_GE(onset.delay, kEarliest) << what;
        EXPECT_LE(onset.delay, kLatest) << what;
        return onset;
    }

    // The part of the pad's sound from `offset` on must be playing within `drift` of where
    // unbroken playback from `origin` (the moment its start played) puts it. A gap in the
    // output (an underrun, which a loaded machine causes too) moves it later: that is
    // reported, and fails only beyond `drift`. Returns where the part was heard.
    std::optional<Onset> expectPlaysOn(const OnsetFinder& finder, const Pad& pad,
                                       milliseconds offset, Clock::time_point origin,
                                       const std::string& what,
                                       milliseconds drift = OnsetFinder::kDrift) const {
        // Nearly always it lies within a few frames: the wide search is for gaps alone.
        const Onset near = finder.findPart(sound(pad), offset, origin, kNear);
        const Onset part =
            near.score >= kFound ? near : finder.findPart(sound(pad), offset, origin, drift);
        const std::string where = what + ": the sound of key " + pad.key + " at " +
                                  std::to_string(offset.count()) + " ms";
        if (part.score < kFound) {
            ADD_FAILURE() << where << " is not heard within " << drift.count()
                          << " ms of its place (best " << OnsetFinder::describe(part) << ")";
            return std::nullopt;
        }
        if (std::abs(part.delay.count()) > kMaxJump.count()) {
            std::cout << where << " is out of place by " << OnsetFinder::describe(part)
                      << ": a gap in the output before it\n";
        }
        return part;
    }

  private:
    std::map<std::string, Sound> sounds_;
    std::optional<testkit::SinkRecorder> recorder_;
    std::optional<Recording> recording_;
};

milliseconds between(const Onset& first, const Onset& second) {
    return duration_cast<milliseconds>(second.time - first.time);
}

TEST_F(DrumKeysTest, EachBoundKeyStartsItsOwnSoundWhenPressed) {
    const std::vector<Pad> pads{kPadA, kPadS, kPadD};
    startWithPads(pads, milliseconds(300));
    std::vector<Clock::time_point> pressed;
    for (const auto& pad : pads) {
        pressed.push_back(press(pad));
        std::this_thread::sleep_for(milliseconds(700));
    }
    const OnsetFinder finder = stopRecording();
    for (std::size_t i = 0; i < pads.size(); ++i) {
        expectStartsOnTime(finder, pads[i], pressed[i], "press " + std::to_string(i + 1));
        for (const auto& other : pads) {
            if (other.key == pads[i].key) continue;
            EXPECT_LT(finder.find(sound(other), pressed[i]).score, kAbsent)
                << "key " << pads[i].key << " also played the sound of key " << other.key;
        }
    }
}

TEST_F(DrumKeysTest, SoundsOfTwoKeysOverlap) {
    startWithPads({kPadA, kPadS}, milliseconds(800));
    const auto pressedA = press(kPadA);
    std::this_thread::sleep_for(milliseconds(250));
    const auto pressedS = press(kPadS);
    std::this_thread::sleep_for(milliseconds(800));
    const OnsetFinder finder = stopRecording();
    const auto a = expectStartsOnTime(finder, kPadA, pressedA, "first key");
    const auto s = expectStartsOnTime(finder, kPadS, pressedS, "second key");
    ASSERT_TRUE(a && s);
    // 100 ms after the second sound started, both are heard together.
    expectPlaysOn(finder, kPadA, between(*a, *s) + milliseconds(100), a->time, "with the second");
    expectPlaysOn(finder, kPadS, milliseconds(100), s->time, "with the first");
}

TEST_F(DrumKeysTest, ARepeatedPressRestartsTheSoundFromItsBeginning) {
    startWithPads({kPadA}, milliseconds(1500));
    const auto first = press(kPadA);
    std::this_thread::sleep_for(milliseconds(600));
    const auto second = press(kPadA);
    std::this_thread::sleep_for(milliseconds(1500));
    const OnsetFinder finder = stopRecording();
    const auto start = expectStartsOnTime(finder, kPadA, first, "first press");
    const auto restart = expectStartsOnTime(finder, kPadA, second, "second press");
    ASSERT_TRUE(start && restart);
    const milliseconds firstPlayed = between(*start, *restart) + milliseconds(100);
    EXPECT_LT(finder.findPart(sound(kPadA), firstPlayed, start->time).score, kAbsent)
        << "the first sound went on after the second press";
    expectPlaysOn(finder, kPadA, milliseconds(100), restart->time, "restarted");
}

// The keyboard repeats a held key many times a second; a drum pad strikes once.
TEST_F(DrumKeysTest, AHeldKeyPlaysItsSoundOnceUnbroken) {
    startWithPads({kPadA}, milliseconds(1500));
    const auto pressed = desktop().keyDown(kPadA.key);
    std::this_thread::sleep_for(milliseconds(1200));
    desktop().keyUp(kPadA.key);
    std::this_thread::sleep_for(milliseconds(500));
    const OnsetFinder finder = stopRecording();
    const auto start = expectStartsOnTime(finder, kPadA, pressed, "key held down");
    ASSERT_TRUE(start);
    for (const milliseconds offset : {milliseconds(300), milliseconds(700), milliseconds(1100)}) {
        expectPlaysOn(finder, kPadA, offset, start->time, "held");
    }
}

TEST_F(DrumKeysTest, ALongSoundPlaysUnbrokenToItsEndAndStops) {
    // Longer than the channel's 4-second ring, so it plays through several refills.
    const milliseconds length(5500);
    startWithPads({kPadA}, length);
    const auto pressed = press(kPadA);
    std::this_thread::sleep_for(length + milliseconds(500));
    const OnsetFinder finder = stopRecording();
    const auto start = expectStartsOnTime(finder, kPadA, pressed, "press");
    ASSERT_TRUE(start);
    // Each part is looked for where the one before it puts it, so gaps in the output add up
    // without hiding a part that is missing or misplaced.
    auto origin = start->time;
    const milliseconds step(250);
    for (milliseconds offset = step; offset + OnsetFinder::kStretch <= length; offset += step) {
        const auto part = expectPlaysOn(finder, kPadA, offset, origin, "unbroken", 2 * step);
        if (!part) return;
        origin = part->time - offset;
    }
    std::cout << "gaps in the output while the sound played: " << std::fixed << std::setprecision(2)
              << Milliseconds(origin - start->time).count() << " ms in all\n";
    const auto end = origin + length;
    EXPECT_LT(finder.levelDb(end + milliseconds(50), end + milliseconds(400)), kSilenceDb)
        << "sound after the end of the file";
}

TEST_F(DrumKeysTest, AnUnboundKeyAddsNoSound) {
    startWithPads({kPadA}, milliseconds(300));
    const auto before = press(kPadA);
    std::this_thread::sleep_for(milliseconds(700));
    const auto unbound = desktop().press("q");
    std::this_thread::sleep_for(milliseconds(700));
    const auto after = press(kPadA);
    std::this_thread::sleep_for(milliseconds(300));
    const OnsetFinder finder = stopRecording();
    expectStartsOnTime(finder, kPadA, before, "bound key before");
    EXPECT_LT(finder.levelDb(unbound + kEarliest, unbound + milliseconds(600)), kSilenceDb)
        << "sound after the unbound key q";
    expectStartsOnTime(finder, kPadA, after, "bound key after");
}

}  // namespace
}  // namespace e2e
