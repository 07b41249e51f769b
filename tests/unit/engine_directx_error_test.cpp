// The DirectSound error: the message for every result code, and the result check.

#include <gtest/gtest.h>

#include "engine/DirectXError.h"

// Listed codes map to their own text, and unlisted ones fall back to one shared text, as the last
// three rows show. 0x88780001 shares the upper half of the DirectSound codes yet gets no special
// treatment, and neither does the positive code 1.
TEST(DirectXError, MessageTable) {
    struct Row {
        // Unsigned because a constant such as 0x80004001 has the top bit set and would be a
        // narrowing error in a braced signed 32-bit field; the cast to HRESULT happens at the
        // call.
        std::uint32_t code;
        const char* message;
    };
    // Texts are compared byte for byte. In the out-of-memory row, \xC2\xB4 is the UTF-8 form of an
    // acute accent, not an apostrophe; the escape ends there only because the following s is no
    // hex digit.
    const Row table[] = {
        {0x00000000, "The request completed successfully."},
        {0x80004001, "The function called is not supported at this time."},
        {0x80004002, "The requested COM interface is not available."},
        {0x80004005, "An undetermined error occurred inside the DirectSound subsystem."},
        {0x80040110, "The object does not support aggregation."},
        {0x80070005, "Access is denied."},
        {0x8007000E,
         "The DirectSound subsystem could not allocate sufficient memory to complete the "
         "caller\xC2\xB4s request."},
        {0x80070057, "An invalid parameter was passed to the returning function."},
        {0x8878000A,
         "The request failed because resources, such as a priority level, were already in use "
         "by another caller."},
        {0x8878001E,
         "The control (volume, pan, and so forth) requested by the caller is not available."},
        {0x88780032, "This function is not valid for the current state of this object."},
        {0x88780046,
         "The caller does not have the priority level required for the function to succeed."},
        {0x88780064, "The specified wave format is not supported."},
        {0x88780078, "No sound driver is available for use."},
        {0x88780082, "The object is already initialized."},
        {0x88780096, "The buffer memory has been lost and must be restored."},
        {0x887800A0,
         "Another application has a higher priority level, preventing this call from "
         "succeeding."},
        {0x887800AA,
         "The IDirectSound::Initialize method has not been called or has not been called "
         "successfully before other methods were called."},
        {0x887800B4,
         "Tried to create a DSBCAPS_CTRLFX buffer shorter than DSBSIZE_FX_MIN milliseconds."},
        {0x887800BE, "Attempt to use DirectSound 8 functionality on an older DirectSound object."},
        {0x887800C8, "A circular loop of send effects was detected."},
        {0x887800D2,
         "The GUID specified in an audiopath file does not match a valid MIXIN buffer."},
        {0x887800DC,
         "The effects requested could not be found on the system, or they were found but in "
         "the wrong order, or in the wrong hardware/software locations."},
        {0x88781161, "The object requested was not found (numerically equal to DMUS_E_NOT_FOUND)."},
        {0x88780001, "Unrecognized Error"},
        {0x00000001, "Unrecognized Error"},
        {0xFFFFFFFF, "Unrecognized Error"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(DirectXErrorText(static_cast<HRESULT>(row.code)), row.message)
            << std::hex << row.code;
    }
}

// The check compares with zero rather than looking at the sign: 1 and 0x7FFFFFFF have a clear top
// bit, so a test in the style of the SUCCEEDED macro would let them through.
TEST(DirectXError, CheckRaisesForEveryCodeButZero) {
    EXPECT_NO_THROW(CheckDirectXResult(DS_OK));
    for (HRESULT code : {DSERR_BUFFERLOST, HRESULT{1}, HRESULT{0x7FFFFFFF}}) {
        try {
            CheckDirectXResult(code);
            ADD_FAILURE() << "no error for " << code;
        } catch (const EDirectXError& error) {
            // The error keeps the code it was given even where the text is only the fallback, as
            // for 1.
            EXPECT_EQ(error.ErrorCode(), code);
            EXPECT_EQ(error.Message(), DirectXErrorText(code));
        }
    }
}
