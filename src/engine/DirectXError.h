#pragma once
// The engine's error for a failed DirectSound call: its message and the call's result code,
// and the result check every tested DirectSound call goes through.

#include <string>

#include "platform/dsound/DSound.h"
#include "platform/system/SysUtils.h"

class EDirectXError : public Exception {
  public:
    EDirectXError(const std::string& message, HRESULT errorCode)
        : Exception(message), errorCode_(errorCode) {}
    // The result code of the call that failed; 0 where no call stands behind the error.
    HRESULT ErrorCode() const { return errorCode_; }

  private:
    HRESULT errorCode_;
};

// The English text for a DirectSound result code; "Unrecognized Error" for a code it does not
// know.
std::string DirectXErrorText(HRESULT code);

// Returns when `code` is 0; raises EDirectXError with the code and its text otherwise,
// positive codes included.
void CheckDirectXResult(HRESULT code);
