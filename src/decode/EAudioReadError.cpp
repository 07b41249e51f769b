/*
 * Turns result codes into English messages and raises them as EAudioReadError.
 * CheckAudioReadResult lets 0 pass and gets the message for other codes from AudioReadErrorText,
 * which asks the media layer only about codes its own table lacks.
 */
#include "decode/EAudioReadError.h"

#include <array>
#include <cstdint>

#include "platform/media/MediaStream.h"

namespace {

struct CodeText {
    HRESULT code;
    const char* text;
};

// An entry here hides the media layer's text for the same code. The end of the stream is listed
// too, so a caller that takes it as normal must test for it before the check, as
// TrkAudioFileReader::ReadRest does.
constexpr CodeText kTexts[] = {
    {MS_S_PENDING, "The asynchronous update is pending."},
    {MS_S_NOUPDATE, "Sample was not updated after forced completion."},
    {MS_S_ENDOFSTREAM, "Reached the end of the stream; the sample wasn't updated."},
    {AUDIOREAD_E_BUFFERSIZE, "Invalid buffer size."},
    {E_NOINTERFACE, "No interface."},
    {E_POINTER, "This method tried to access an invalid pointer."},
    {E_ABORT, "The update aborted."},
    {CLASS_E_NOAGGREGATION, "This class cannot be created as part of an aggregate."},
    {REGDB_E_CLASSNOTREG, "A specified class is not registered in the registration database."},
    {MS_E_SAMPLEALLOC,
     "An IMediaStream object could not be removed from an IMultiMediaStream object because it "
     "still contains at least one allocated sample."},
    {MS_E_PURPOSEID, "The specified purpose ID can't be used for the call."},
    {MS_E_NOSTREAM, "No stream can be found with the specified attributes."},
    {MS_E_NOSEEKING, "One or more media streams don't support seeking."},
    {MS_E_INCOMPATIBLE, "The stream formats are not compatible."},
    {MS_E_BUSY, "This sample already has a pending update."},
    {MS_E_NOTINIT,
     "The object can't accept the call because its initialize function or equivalent has not "
     "been called."},
    {MS_E_SOURCEALREADYDEFINED, "Source already defined."},
    {MS_E_INVALIDSTREAMTYPE, "The stream type is not valid for this operation."},
    {MS_E_NOTRUNNING, "The IMultiMediaStream object is not in running state."},
    {E_INVALIDARG, "One of the parameters is invalid."},
};

// The size of the buffer the platform's error-text call gets, the closing zero included.
constexpr std::uint32_t kPlatformTextSize = 300;

}  // namespace

std::string AudioReadErrorText(HRESULT code) {
    for (const CodeText& entry : kTexts) {
        if (entry.code == code) return entry.text;
    }
    // The return copies the text into a std::string, so nothing refers to this local array
    // afterwards.
    std::array<char, kPlatformTextSize> text{};
    if (AMGetErrorText(code, text.data(), kPlatformTextSize) != 0) return text.data();
    return "Unrecognized error value.";
}

// Compares with 0 rather than testing the sign, so AUDIOREAD_E_BUFFERSIZE, a positive code, raises
// as well.
void CheckAudioReadResult(HRESULT code) {
    if (code != 0) throw EAudioReadError(AudioReadErrorText(code), code);
}
