// The soak run's driver: the real main window, started as the program starts it in a program
// folder prepared by bench/soak.sh, struck with real key events at a steady rate over every
// bound key, with the output device switched at intervals. It watches for stuck channels (still
// playing long after their sound ended), for growth of the resident memory and for the output
// running dry (the underflows the output layer counts), and prints its figures; the last line
// is the one-line summary.
//
//   soak_driver <program-folder> <seconds> [presses-per-second] [device-switch-seconds]
//
// Every error the program would show in a message box is counted and printed instead, so the
// run never waits on a modal box.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/KeyMap.h"
#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "decode/rkAudioFileRead.h"
#include "engine/DeviceList.h"
#include "engine/TrkDSMixerChannel.h"
#include "platform/gui/MessageBox.h"
#include "platform/output/StreamBackend.h"
#include "platform/system/ExeName.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keys soak.sh binds, in its order: A to Z, then 1 to 6.
std::vector<Qt::Key> BoundKeys() {
    std::vector<Qt::Key> keys;
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) keys.push_back(static_cast<Qt::Key>(key));
    for (int key = Qt::Key_1; key <= Qt::Key_6; ++key) keys.push_back(static_cast<Qt::Key>(key));
    return keys;
}

// A channel that still plays this long after its last press is stuck: longer than the longest
// sound soak.sh writes (2 s) plus the buffer's length and a refill interval (4.4 s).
constexpr auto kStuckAfter = std::chrono::seconds(10);
constexpr auto kWarmUp = std::chrono::seconds(60);

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

class ErrorCounter final : public platform::MessageBox {
  public:
    void ShowError(const QString& caption, const QString& text) override {
        ++count;
        std::printf("error box: %s: %s\n", qPrintable(caption), qPrintable(text));
    }
    // Notices are no errors: answered with OK.
    bool ShowNotice(const QString&, const QString&, const QString&) override { return false; }
    int count = 0;
};

class Soak : public QObject {
  public:
    Soak(TFrmCenter& window, Clock::duration length, int pressesPerSecond,
         Clock::duration switchEvery)
        : window_(window), keys_(BoundKeys()), length_(length), switchEvery_(switchEvery) {
        connect(&pressTimer_, &QTimer::timeout, this, &Soak::Press);
        connect(&checkTimer_, &QTimer::timeout, this, &Soak::Check);
        pressTimer_.setTimerType(Qt::PreciseTimer);
        pressTimer_.start(1000 / pressesPerSecond);
        checkTimer_.start(1000);
    }

    int presses = 0;
    int deviceSwitches = 0;
    int stuckChannels = 0;
    long rssAfterWarmUp = -1;
    long rssAtEnd = -1;

  private:
    void Press() {
        const Qt::Key key = keys_[static_cast<std::size_t>(presses) % keys_.size()];
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&window_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&window_, &release);
        NotePress(key);
        ++presses;
    }

    // The channel the key restarted, found as the window finds it.
    void NotePress(Qt::Key key) {
        const auto code = static_cast<std::uint16_t>(key);
        if (TrkDSMixerChannel* channel = window_.Bindings().ChannelOfKey(code)) {
            lastPress_[channel] = Clock::now();
        }
    }

    void Check() {
        const Clock::time_point now = Clock::now();
        CountStuckChannels(now);
        if (rssAfterWarmUp < 0 && now - start_ >= kWarmUp) rssAfterWarmUp = ResidentKilobytes();
        if (now - lastSwitch_ >= switchEvery_) SwitchDevice(now);
        if (now - start_ >= length_) Finish();
    }

    void CountStuckChannels(Clock::time_point now) {
        for (TrkDSMixerChannel* channel : window_.Bindings().Channels()) {
            const auto pressed = lastPress_.find(channel);
            if (channel->State() != 1 || pressed == lastPress_.end()) continue;
            if (now - pressed->second > kStuckAfter) {
                std::printf("stuck channel: %s\n", channel->FileName().c_str());
                ++stuckChannels;
                lastPress_.erase(pressed);  // counted once
            }
        }
    }

    // The next item of the device menu, as a click on it.
    void SwitchDevice(Clock::time_point now) {
        const QList<QAction*> items = window_.DeviceItems->actions();
        if (!items.isEmpty()) {
            items[deviceSwitches % items.size()]->trigger();
            ++deviceSwitches;
        }
        lastSwitch_ = now;
    }

    void Finish() {
        pressTimer_.stop();
        checkTimer_.stop();
        rssAtEnd = ResidentKilobytes();
        window_.close();
    }

    TFrmCenter& window_;
    const std::vector<Qt::Key> keys_;
    const Clock::duration length_;
    const Clock::duration switchEvery_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastSwitch_ = start_;
    std::map<TrkDSMixerChannel*, Clock::time_point> lastPress_;
    QTimer pressTimer_;
    QTimer checkTimer_;
};

int Run(int argc, char** argv) {
    const std::string folder = argv[1];
    const auto length = std::chrono::seconds(std::stol(argv[2]));
    const int rate = argc > 3 ? std::stoi(argv[3]) : 30;
    const auto switchEvery = std::chrono::seconds(argc > 4 ? std::stol(argv[4]) : 20);

    rkAudioFileReadInitialize();
    rkDSMixerInitialize();
    int result = 0;
    {
        TApplication application(argc, argv);
        application.SetTitle(QStringLiteral("Batukey"));
        ErrorCounter errors;
        platform::Service<platform::MessageBox>::Replacement errorBoxes(errors);
        platform::OverrideExeName(folder + "/batukey");
        LoadSettings();
        TFrmCenter window;
        window.show();
        std::printf("channels: %zu of %d key map lines, devices: %lld\n",
                    window.Bindings().Channels().size(), window.Bindings().Lines().Count(),
                    static_cast<long long>(window.DeviceItems->actions().size()));
        Soak soak(window, length, rate, switchEvery);
        QApplication::exec();
        const long growth = soak.rssAfterWarmUp < 0 ? -1 : soak.rssAtEnd - soak.rssAfterWarmUp;
        std::printf("presses: %d, device switches: %d, error boxes: %d\n", soak.presses,
                    soak.deviceSwitches, errors.count);
        std::printf("resident memory: %ld kB after warm-up, %ld kB at the end\n",
                    soak.rssAfterWarmUp, soak.rssAtEnd);
        std::printf(
            "output underflows: %llu (the sound server played silence), server buffer "
            "up to %u frames\n",
            static_cast<unsigned long long>(platform::OutputUnderflows()),
            platform::OutputBufferFramesReached());
        std::printf("soak: stuck channels %d, RSS growth after warm-up %ld kB, errors %d\n",
                    soak.stuckChannels, growth, errors.count);
        result = soak.stuckChannels == 0 && errors.count == 0 ? 0 : 1;
    }
    rkDSMixerFinalize();
    rkAudioFileReadFinalize();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: soak_driver <program-folder> <seconds> [presses-per-second] "
                     "[device-switch-seconds]\n");
        return 2;
    }
    return Run(argc, argv);
}
