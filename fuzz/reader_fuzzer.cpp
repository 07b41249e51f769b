// The audio file reader on any bytes: it opens and decodes them, or raises EAudioReadError;
// reads stay within the caller's buffer and whole frames, and seeking works on what opened.

#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "decode/EAudioReadError.h"
#include "decode/TrkAudioFileReader.h"

namespace {

constexpr std::uint32_t kChunk = 4096;
// A bound on the reads of one input, so a file that states an enormous length of audio costs
// a bounded time; what is tested lies in the first reads and the seeks.
constexpr int kMaxReads = 64;

void ReadSome(TrkAudioFileReader& reader, std::vector<std::uint8_t>& buffer) {
    const std::uint32_t frameBytes = reader.Format().nBlockAlign;
    for (int i = 0; i < kMaxReads; ++i) {
        const std::uint32_t got = reader.Read(buffer.data(), kChunk);
        if (got == 0) return;
        fuzz::Check(got <= kChunk, "a read stays within the buffer");
        fuzz::Check(frameBytes != 0 && got % frameBytes == 0, "a read gives whole frames");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& fileName = fuzz::WriteInputFile(fuzz::AsText(data, size));
    std::vector<std::uint8_t> buffer(kChunk);
    try {
        TrkAudioFileReader reader(fileName);
        ReadSome(reader, buffer);
        reader.Seek(reader.Duration() / 2);
        ReadSome(reader, buffer);
        reader.Seek(0);
        ReadSome(reader, buffer);
    } catch (const EAudioReadError&) {
        // Bytes that are not playable sound: the reader's error, as the program reports it.
    }
    return 0;
}
