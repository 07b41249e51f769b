// The mixer's render pass allocates nothing, whatever the voices do: every allocation of this
// program is counted on the thread that makes it, and none may happen while the manual stream
// renders.
//
// Global operator new and delete are replaced in every form. Outside sanitizer builds malloc,
// calloc and realloc are replaced too, so an allocation inside a C library (the resampler) is
// counted as well. AddressSanitizer and ThreadSanitizer bring their own malloc, which these
// would displace: there only operator new is counted, which is what a container slipping into
// the mix reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/SoundDevice.h"
#include "platform/mixer/PcmFormat.h"
#include "platform/system/Clock.h"
#include "record/Recorder.h"
#include "support/sound_output_fixture.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BATUKEY_COUNTS_MALLOC 0
#else
#define BATUKEY_COUNTS_MALLOC 1
#endif

namespace {

// Set while the test thread renders; counts what that thread allocates meanwhile.
constinit thread_local bool insideRender = false;
constinit thread_local std::size_t renderAllocations = 0;

void NoteAllocation() noexcept {
    if (insideRender) ++renderAllocations;
}

}  // namespace

// ---- malloc, calloc, realloc: glibc's own allocator behind a count ----

#if BATUKEY_COUNTS_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
    NoteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    NoteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    NoteAllocation();
    return __libc_realloc(block, size);
}
}
#endif

// ---- operator new and delete in every form ----

namespace {

// malloc without a second count when malloc counts itself.
void* UncountedMalloc(std::size_t size) noexcept {
#if BATUKEY_COUNTS_MALLOC
    return __libc_malloc(size);
#else
    return std::malloc(size);
#endif
}

void* TryAllocate(std::size_t size) noexcept {
    NoteAllocation();
    return UncountedMalloc(std::max<std::size_t>(size, 1));
}

void* TryAllocate(std::size_t size, std::align_val_t alignment) noexcept {
    NoteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc takes whole multiples of the alignment.
    return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

template <typename... Alignment>
void* Allocate(std::size_t size, Alignment... alignment) {
    if (void* block = TryAllocate(size, alignment...)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocate(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace {

using platform::PcmFormat;
using soundtest::BytesOf;
using soundtest::kStereo16At44k;
using soundtest::MakeBuffer;
using soundtest::Write;
using testkit::NoiseSamples;

// Counts this thread's allocations from construction to destruction.
class CountedScope {
  public:
    CountedScope() {
        renderAllocations = 0;
        insideRender = true;
    }
    ~CountedScope() { insideRender = false; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;
};

constexpr PcmFormat kStream48k{48000, 2, 16};
constexpr PcmFormat kMono8At44k{44100, 1, 8};
// Blocks the way the streams render them: the PulseAudio stream's block, a whole SDL buffer
// (two mixing chunks), and an odd size.
constexpr std::uint32_t kBlocks[] = {96, 1024, 441};
constexpr std::int64_t kBlockNs = 2'000'000;

class RenderAllocationTest : public soundtest::ManualDeviceTest {
  protected:
    void SetUp() override {
        OpenDevice(kStream48k);
        out_.resize(std::size_t{*std::max_element(std::begin(kBlocks), std::end(kBlocks))} *
                    kStream48k.FrameBytes());
    }

    // A buffer of `frames` frames of noise in `format` (16-bit, or 8-bit from the same noise).
    LPDIRECTSOUNDBUFFER Filled(const PcmFormat& format, std::uint32_t frames) {
        std::vector<std::int16_t> noise =
            NoiseSamples(format.channels, static_cast<int>(format.rate),
                         static_cast<double>(frames) / format.rate);
        noise.resize(std::size_t{frames} * format.channels);
        std::vector<std::uint8_t> bytes(noise.size());
        if (format.bits == 8) {
            std::transform(noise.begin(), noise.end(), bytes.begin(), [](std::int16_t s) {
                return static_cast<std::uint8_t>((s >> 8) + 128);
            });
        } else {
            bytes = BytesOf(noise);
        }
        LPDIRECTSOUNDBUFFER buffer = MakeBuffer(*device_, format, frames);
        Write(*buffer, 0, bytes);
        return buffer;
    }

    struct Rendered {
        std::size_t allocations = 0;
        bool sounded = false;
    };

    // Renders each of kBlocks through the manual stream, counting the allocations. Each
    // block's first frame answers to a trigger one block back, as the real streams' timeline
    // places it, so timed starts wait their delay.
    Rendered RenderBlocks() {
        platform::ManualStreamBackend& stream = system_.Stream();
        Rendered rendered;
        for (const std::uint32_t frames : kBlocks) {
            const auto end =
                out_.begin() + static_cast<std::ptrdiff_t>(frames * kStream48k.FrameBytes());
            std::fill(out_.begin(), end, std::uint8_t{0});
            const std::int64_t trigger = platform::SteadyNowNs() - kBlockNs;
            {
                CountedScope counted;
                stream.RenderInto(out_.data(), frames, trigger);
                rendered.allocations += renderAllocations;
            }
            rendered.sounded |=
                std::any_of(out_.begin(), end, [](std::uint8_t b) { return b != 0; });
        }
        return rendered;
    }

    std::vector<std::uint8_t> out_;
};

TEST(RenderAllocationCount, CountsWhatTheCountingThreadAllocates) {
    static void* volatile kept = nullptr;
    std::vector<int> grown;
    std::size_t byNew = 0;
    std::size_t byMalloc = 0;
    {
        CountedScope counted;
        grown.resize(16);
        byNew = renderAllocations;
        kept = std::malloc(16);
        byMalloc = renderAllocations - byNew;
    }
    std::free(kept);
    EXPECT_EQ(byNew, 1u);
    EXPECT_EQ(byMalloc, BATUKEY_COUNTS_MALLOC ? 1u : 0u);
}

TEST_F(RenderAllocationTest, NothingIsAllocatedWhileRendering) {
    // The same again with a take recording and the retro span kept: the render pass only
    // copies each block into the recorder's ring.
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        TempFolder folder;
        std::unique_ptr<record::Recorder> recorder;
        if (recording) {
            recorder = std::make_unique<record::Recorder>(1);
            recorder->Attach(std::dynamic_pointer_cast<platform::SoundDevice>(device_));
            recorder->Start(folder.File("take.flac"), record::RecordFileType::Flac);
        }
        // 44.1 kHz voices are resampled into the 48 kHz stream; the 48 kHz one is copied.
        LPDIRECTSOUNDBUFFER looped = Filled(kStereo16At44k, 22050);
        LPDIRECTSOUNDBUFFER shot = Filled(kMono8At44k, 2000);
        LPDIRECTSOUNDBUFFER native = Filled(kStream48k, 24000);
        LPDIRECTSOUNDBUFFER reborn;
        auto& stream = system_.Stream();

        struct Step {
            const char* what;
            std::function<void()> act;
            bool sounds;
        };
        const std::vector<Step> steps = {
            {"voices start",
             [&] {
                 ASSERT_EQ(looped->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
                 ASSERT_EQ(shot->Play(0, 0, 0), DS_OK);
                 ASSERT_EQ(native->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
             },
             true},
            {"they play on, the one-shot to its end", [] {}, true},
            {"volume and pan change",
             [&] {
                 ASSERT_EQ(looped->SetVolume(-600), DS_OK);
                 ASSERT_EQ(native->SetPan(2000), DS_OK);
             },
             true},
            {"a restart fades the old sound out",
             [&] {
                 ASSERT_EQ(looped->SetCurrentPosition(0), DS_OK);
                 ASSERT_EQ(looped->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
             },
             true},
            {"a stop fades out", [&] { ASSERT_EQ(native->Stop(), DS_OK); }, true},
            {"the ended one-shot starts again", [&] { ASSERT_EQ(shot->Play(0, 0, 0), DS_OK); },
             true},
            {"a voice is released", [&] { native.reset(); }, true},
            {"the device is lost", [&] { stream.SimulateRemoval(); }, false},
            {"the device returns: lost voices stay registered, a new one plays",
             [&] {
                 stream.Reconnect();
                 reborn = Filled(kStereo16At44k, 4410);
                 ASSERT_EQ(reborn->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
             },
             true},
            {"everything stops",
             [&] {
                 ASSERT_EQ(reborn->Stop(), DS_OK);
                 looped.reset();
                 shot.reset();
             },
             true},
            {"silence after the fades", [] {}, false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            const Rendered rendered = RenderBlocks();
            EXPECT_EQ(rendered.allocations, 0u);
            EXPECT_EQ(rendered.sounded, step.sounds);
        }
        if (recording) EXPECT_GT(recorder->Stop().frames, 0u);
    }
}

}  // namespace
