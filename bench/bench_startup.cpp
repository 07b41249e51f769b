// From the start of the program to its main window shown, with 100 bindings in Keys.txt
// (goal <= 0.5 s), and what an idle channel costs in memory (goal <= 1 MB for a WAV file):
// channels make their sound buffers on their first play, so an idle one holds its reader.
// Then a key map of 100,000 lines bound in turn to 4 files, as a key map grown by mistake
// may be: its window must show in at most 2 s, and close again without delay.
//
// Per format, 100 copies of a 5-second 48 kHz stereo file (longer than the decoded head a
// reader keeps of a compressed file) are put in a program folder of their own and bound to
// keys; the heap in use (malloc's count, mmapped blocks included) with the window
// open is compared with the same window over an empty key map. The first format's figure
// includes the engine's start and the application object, as the program's start does.
//
//   bench_startup            (under a display: Xvfb, or QT_QPA_PLATFORM=offscreen)

#include <malloc.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "decode/rkAudioFileRead.h"
#include "engine/DeviceList.h"
#include "platform/system/ExeName.h"
#include "testkit/SoundFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBindings = 100;
constexpr int kRate = 48000;
constexpr double kFileSeconds = 5.0;
constexpr double kStartGoalS = 0.5;
constexpr double kChannelGoalMb = 1.0;
constexpr int kLongKeyMapLines = 100000;
constexpr int kLongKeyMapFiles = 4;
constexpr double kLongKeyMapGoalS = 2.0;

void WriteTone(const std::string& path, testkit::SoundFileType type) {
    std::vector<short> frames(2 * static_cast<std::size_t>(kFileSeconds * kRate));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i / 2) / kRate;
        frames[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265 * 220.0 * t));
    }
    testkit::WriteSamples(path, type, 2, kRate, frames);
}

// A program folder whose Keys.txt has `lines` lines bound in turn to `files` files of `format`.
std::unique_ptr<QTemporaryDir> ProgramFolder(const testkit::NamedFileType& format, int files,
                                             int lines) {
    auto dir = std::make_unique<QTemporaryDir>();
    const std::string folder = dir->path().toStdString() + "/";
    const std::string original = folder + "original." + format.name;
    WriteTone(original, format.type);
    auto name = [&](int file) { return "sound" + std::to_string(file) + "." + format.name; };
    for (int i = 0; i < files; ++i) std::filesystem::copy_file(original, folder + name(i));
    std::string keys;
    for (int i = 0; i < lines; ++i) {
        // Codes from 1 on: one binding per key code.
        keys += std::to_string(i + 1) + ";" + name(i % files) + "\r\n";
    }
    std::FILE* file = std::fopen((folder + "Keys.txt").c_str(), "wb");
    std::fputs(keys.c_str(), file);
    std::fclose(file);
    return dir;
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Shown {
    double seconds;
    std::size_t heap;
    double closeSeconds;
};

// Opens the main window on `folder`'s key map, waits until it is on screen, measures, closes.
Shown ShowWindow(const QTemporaryDir& folder, Clock::time_point since) {
    platform::OverrideExeName(folder.path().toStdString() + "/batukey");
    LoadSettings();
    TFrmCenter window;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    const std::size_t heap = HeapInUse();
    const auto closing = Clock::now();
    window.close();
    return {seconds, heap, std::chrono::duration<double>(Clock::now() - closing).count()};
}

int Run(int argc, char** argv) {
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (const testkit::NamedFileType& format : testkit::kKitFileTypes) {
        folders.push_back(ProgramFolder(format, kBindings, kBindings));
    }
    const auto empty = ProgramFolder(testkit::kKitFileTypes[0], 0, 0);
    const auto longKeyMap =
        ProgramFolder(testkit::kKitFileTypes[0], kLongKeyMapFiles, kLongKeyMapLines);

    const auto start = Clock::now();
    rkAudioFileReadInitialize();
    rkDSMixerInitialize();
    QApplication application(argc, argv);
    const Shown first = ShowWindow(*folders[0], start);
    const Shown baseline = ShowWindow(*empty, Clock::now());

    std::printf(
        "start to window shown, %d bindings: %.3f s (window alone over an empty key "
        "map: %.3f s)\n",
        kBindings, first.seconds, baseline.seconds);
    double wavMb = 0;
    for (std::size_t i = 0; i < std::size(testkit::kKitFileTypes); ++i) {
        const Shown shown = i == 0 ? first : ShowWindow(*folders[i], Clock::now());
        const double perChannel =
            (static_cast<double>(shown.heap) - static_cast<double>(baseline.heap)) / kBindings /
            (1024.0 * 1024.0);
        if (i == 0) wavMb = perChannel;
        std::printf("%-5s window shown in %.3f s, %.3f MB per idle channel\n",
                    testkit::kKitFileTypes[i].name, shown.seconds, perChannel);
    }
    const Shown longShown = ShowWindow(*longKeyMap, Clock::now());
    std::printf("%d lines bound to %d files: window shown in %.3f s, closed in %.3f s\n",
                kLongKeyMapLines, kLongKeyMapFiles, longShown.seconds, longShown.closeSeconds);
    rkDSMixerFinalize();
    rkAudioFileReadFinalize();
    const bool met = first.seconds <= kStartGoalS && wavMb <= kChannelGoalMb &&
                     longShown.seconds <= kLongKeyMapGoalS;
    std::printf(
        "startup %.3f s with %d bindings (goal <= %.1f s), %.3f MB per idle WAV channel "
        "(goal <= %.1f MB), %.3f s with %d lines (goal <= %.1f s): %s\n",
        first.seconds, kBindings, kStartGoalS, wavMb, kChannelGoalMb, longShown.seconds,
        kLongKeyMapLines, kLongKeyMapGoalS, met ? "goals met" : "goals NOT met");
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 2;
    }
}
