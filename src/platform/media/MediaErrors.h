#pragma once
// The media layer's own result codes and their texts: the system refusing to open a file,
// the decoding library failing, and the formats that the PCM record cannot describe.

#include <string>

#include "platform/system/WinTypes.h"

namespace platform {

// The file is a folder, a pipe or a device rather than a file of data.
constexpr HRESULT MEDIA_E_NOTAFILE = static_cast<HRESULT>(0x8004D001u);
// The sample rate or channel count does not fit the PCM record or the media times.
constexpr HRESULT MEDIA_E_FORMATRANGE = static_cast<HRESULT>(0x8004D002u);

// The code for the system's error number `errnum` when opening or reading a file.
HRESULT MediaSystemError(int errnum);

// The code for an error number that libsndfile reported.
HRESULT MediaDecoderError(int sfError);

// The text of one of this layer's codes; empty for any other code.
std::string MediaErrorText(HRESULT code);

}  // namespace platform
