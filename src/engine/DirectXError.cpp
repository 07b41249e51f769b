/*
 * Translates DirectSound result codes into English text and turns a failed call into an exception.
 * CheckDirectXResult compares the code with DS_OK and, on a mismatch, throws EDirectXError with
 * the text DirectXErrorText finds in a fixed table.
 */
#include "engine/DirectXError.h"

#include <array>
#include <utility>

namespace {

// The array size must follow the number of entries: one too many does not compile, while a missing
// one leaves a pair with code 0 and a null message at the end. DS_OK stands first, so a lookup of
// 0 stops there.
constexpr std::array<std::pair<HRESULT, const char*>, 24> kMessages{{
    {DS_OK, "The request completed successfully."},
    {DSERR_UNSUPPORTED, "The function called is not supported at this time."},
    {DSERR_NOINTERFACE, "The requested COM interface is not available."},
    {DSERR_GENERIC, "An undetermined error occurred inside the DirectSound subsystem."},
    {DSERR_NOAGGREGATION, "The object does not support aggregation."},
    {DSERR_ACCESSDENIED, "Access is denied."},
    {DSERR_OUTOFMEMORY,
     "The DirectSound subsystem could not allocate sufficient memory to complete the "
     "caller´s request."},
    {DSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function."},
    {DSERR_ALLOCATED,
     "The request failed because resources, such as a priority level, were already in use by "
     "another caller."},
    {DSERR_CONTROLUNAVAIL,
     "The control (volume, pan, and so forth) requested by the caller is not available."},
    {DSERR_INVALIDCALL, "This function is not valid for the current state of this object."},
    {DSERR_PRIOLEVELNEEDED,
     "The caller does not have the priority level required for the function to succeed."},
    {DSERR_BADFORMAT, "The specified wave format is not supported."},
    {DSERR_NODRIVER, "No sound driver is available for use."},
    {DSERR_ALREADYINITIALIZED, "The object is already initialized."},
    {DSERR_BUFFERLOST, "The buffer memory has been lost and must be restored."},
    {DSERR_OTHERAPPHASPRIO,
     "Another application has a higher priority level, preventing this call from succeeding."},
    {DSERR_UNINITIALIZED,
     "The IDirectSound::Initialize method has not been called or has not been called "
     "successfully before other methods were called."},
    {DSERR_BUFFERTOOSMALL,
     "Tried to create a DSBCAPS_CTRLFX buffer shorter than DSBSIZE_FX_MIN milliseconds."},
    {DSERR_DS8_REQUIRED,
     "Attempt to use DirectSound 8 functionality on an older DirectSound object."},
    {DSERR_SENDLOOP, "A circular loop of send effects was detected."},
    {DSERR_BADSENDBUFFERGUID,
     "The GUID specified in an audiopath file does not match a valid MIXIN buffer."},
    {DSERR_FXUNAVAILABLE,
     "The effects requested could not be found on the system, or they were found but in the "
     "wrong order, or in the wrong hardware/software locations."},
    {DSERR_OBJECTNOTFOUND,
     "The object requested was not found (numerically equal to DMUS_E_NOT_FOUND)."},
}};

}  // namespace

// A linear search is enough, as CheckDirectXResult asks for the text only once a call has failed.
// The first match wins, so a second entry with the same code would not be reached.
std::string DirectXErrorText(HRESULT code) {
    for (const auto& [known, message] : kMessages) {
        if (known == code) return message;
    }
    return "Unrecognized Error";
}

// A caller that handles a certain code itself must test for it before coming here, as the
// channel's Play does with DSERR_BUFFERLOST.
void CheckDirectXResult(HRESULT code) {
    if (code != DS_OK) throw EDirectXError(DirectXErrorText(code), code);
}
