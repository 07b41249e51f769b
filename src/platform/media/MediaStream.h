#pragma once
// The media decoding service the audio file reader stands on: opens a sound file, reports its
// PCM format and duration, decodes stretch by stretch into the caller's memory with the media
// times of each stretch, signals the end of the data and seeks to an absolute media time.
// Media times are 100-ns units from the start of the file.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/WinTypes.h"

// Result codes of the media layer, with their DirectShow names.
constexpr HRESULT MS_S_PENDING = 0x00040001;
constexpr HRESULT MS_S_NOUPDATE = 0x00040002;
constexpr HRESULT MS_S_ENDOFSTREAM = 0x00040003;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT MS_E_SAMPLEALLOC = static_cast<HRESULT>(0x80040401u);
constexpr HRESULT MS_E_PURPOSEID = static_cast<HRESULT>(0x80040402u);
constexpr HRESULT MS_E_NOSTREAM = static_cast<HRESULT>(0x80040403u);
constexpr HRESULT MS_E_NOSEEKING = static_cast<HRESULT>(0x80040404u);
constexpr HRESULT MS_E_INCOMPATIBLE = static_cast<HRESULT>(0x80040405u);
constexpr HRESULT MS_E_BUSY = static_cast<HRESULT>(0x80040406u);
constexpr HRESULT MS_E_NOTINIT = static_cast<HRESULT>(0x80040407u);
constexpr HRESULT MS_E_SOURCEALREADYDEFINED = static_cast<HRESULT>(0x80040408u);
constexpr HRESULT MS_E_INVALIDSTREAMTYPE = static_cast<HRESULT>(0x80040409u);
constexpr HRESULT MS_E_NOTRUNNING = static_cast<HRESULT>(0x8004040Au);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

namespace platform {

class MediaStream {
  public:
    virtual ~MediaStream() = default;

    // Opens `path` (the bytes as stored, handed to the file system unchanged). On failure
    // returns a non-zero code of the layer's own whose text AMGetErrorText gives.
    static HRESULT Open(const std::string& path, std::unique_ptr<MediaStream>* stream);

    virtual WAVEFORMATEX Format() const = 0;
    virtual std::int64_t Duration() const = 0;

    // Decodes the next stretch into `buffer`, filling all `count` bytes unless the data ends;
    // `written` gets the bytes written and `start`/`end` the stretch's media times.
    // Returns MS_S_ENDOFSTREAM, writing nothing, once no data is left. Only whole frames are
    // written: a count below one frame gives E_INVALIDARG.
    virtual HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* written,
                         std::int64_t* start, std::int64_t* end) = 0;

    // Moves to an absolute media time; the next Read delivers what a continuous decode
    // delivers from that time.
    virtual HRESULT Seek(std::int64_t time) = 0;

    // Does ahead of time, on the caller's thread, the slow part of the read that follows a
    // restart (positioning a decoder where the data kept in memory ends), so that the read
    // itself is quick. May run beside any other call, not beside itself.
    virtual void PrepareRestart() {}
};

}  // namespace platform

// Writes the text for `code` into `buffer` (at most `size` characters with the closing zero);
// returns the characters written, 0 when the layer has no text for the code.
std::uint32_t AMGetErrorText(HRESULT code, char* buffer, std::uint32_t size);
