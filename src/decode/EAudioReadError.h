#pragma once
// The audio file reader's error: a message and the platform's (or the reader's own) result
// code, and the check that turns a result other than 0 into one.

#include <string>

#include "platform/system/SysUtils.h"
#include "platform/system/WinTypes.h"

// The reader's own code for a read of 0 bytes.
constexpr HRESULT AUDIOREAD_E_BUFFERSIZE = 0x08000001;

class EAudioReadError : public Exception {
  public:
    EAudioReadError(const std::string& message, HRESULT errorCode)
        : Exception(message), errorCode_(errorCode) {}
    HRESULT ErrorCode() const { return errorCode_; }

  private:
    HRESULT errorCode_;
};

// The English text for `code`: the reader's table first, then the media layer's own text,
// else "Unrecognized error value.".
std::string AudioReadErrorText(HRESULT code);

// Returns when `code` is 0; raises EAudioReadError with the code and its text otherwise.
void CheckAudioReadResult(HRESULT code);
