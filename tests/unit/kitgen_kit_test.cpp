// The default drum kit as the build leaves it in the program folder, and the default key map.
#include "Kit.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DefaultKeys.h"
#include "DefaultPads.h"
#include "Mastering.h"
#include "WavFile.h"
#include "app/PadSettings.h"

namespace {

namespace fs = std::filesystem;

// Set by the build. The sounds, Keys.txt and Pads.default.ini are read from below it, so these
// tests check the files the build produced and need it to have run first.
const fs::path kProgramDir = BATUKEY_PROGRAM_DIR;
// The largest positive 16-bit sample, used as 0 dBFS and as the measure for the limits below.
constexpr double kFullScale = 32767.0;

// A whole sound file in memory, with the header libsndfile filled in.
struct Wav {
    SF_INFO info{};
    std::vector<short> samples;  // interleaved

    double seconds() const { return static_cast<double>(info.frames) / info.samplerate; }
    // Frames lie one after another with their channels side by side: in a stereo file, frame 3 of
    // channel 1 is at 3 * 2 + 1 = 7. Nothing checks the range, so callers keep the frame below
    // info.frames.
    short sample(sf_count_t frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * info.channels + channel)];
    }
};

Wav readWav(const fs::path& path) {
    Wav wav;
    // libsndfile wants the format field to be zero when it opens a file for reading; the braces on
    // the info member see to that.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (!file)
        throw std::runtime_error("cannot open " + path.string() + ": " + sf_strerror(nullptr));
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    // Counts in frames, not samples, while the buffer above is sized in samples (frames times
    // channels).
    const sf_count_t read = sf_readf_short(file, wav.samples.data(), wav.info.frames);
    // Closed before the count is checked, so that the throw below leaves no file open.
    sf_close(file);
    if (read != wav.info.frames) throw std::runtime_error("short read of " + path.string());
    return wav;
}

std::string readText(const fs::path& path) {
    // Binary, so that line ends come back as they are stored; the tests compare "\r\n" exactly. A
    // file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& path, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on file
    // when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// An unknown name throws, so a misspelt row in a table ends the test instead of measuring nothing.
const kitgen::KitPiece& pieceNamed(std::string_view name) {
    const auto pieces = kitgen::kitPieces();
    const auto it = std::find_if(pieces.begin(), pieces.end(),
                                 [&](const kitgen::KitPiece& p) { return p.name == name; });
    if (it == pieces.end()) throw std::invalid_argument("no kit piece " + std::string(name));
    return *it;
}

Wav readPiece(const kitgen::KitPiece& piece) {
    return readWav(kProgramDir / kitgen::relativePath(piece));
}

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order, which the passes below need to work in place. j is i
    // with its bits mirrored, counted up from the top bit: for n = 8, i = 1, 2, 3 gives j = 4, 2,
    // 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swaps each pair once; without the test the second visit would swap it back.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 values into one of len, starting from
    // single values, until one transform covers the whole array.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto root = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t start = 0; start < n; start += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= root) {
                // Both values are copied out first, because the two lines that follow overwrite
                // their places.
                const auto even = a[start + k];
                const auto odd = a[start + k + len / 2] * w;
                a[start + k] = even + odd;
                a[start + k + len / 2] = even - odd;
            }
        }
    }
}

// Share of the sound's energy (channels summed) between loHz and hiHz.
double energyShare(const Wav& wav, double loHz, double hiHz) {
    // Rounds the length up to a power of two for fft(): 44100 frames get 65536 slots, and those
    // past the end stay zero.
    std::size_t size = 1;
    while (size < static_cast<std::size_t>(wav.info.frames)) size <<= 1;
    std::vector<std::complex<double>> spectrum(size);
    for (sf_count_t f = 0; f < wav.info.frames; ++f) {
        for (int c = 0; c < wav.info.channels; ++c) spectrum[f] += wav.sample(f, c);
    }
    fft(spectrum);
    double band = 0.0, total = 0.0;
    // Bin 0 is left out, as it holds the constant offset and not sound. The input is real, so the
    // upper half mirrors the lower and adds nothing to a share.
    for (std::size_t k = 1; k < size / 2; ++k) {
        // With 65536 slots at 44100 Hz, bin 1000 stands for about 673 Hz.
        const double hz = static_cast<double>(k) * wav.info.samplerate / static_cast<double>(size);
        const double energy = std::norm(spectrum[k]);
        total += energy;
        if (hz >= loHz && hz < hiHz) band += energy;
    }
    // Silence gives 0 / 0, which is not a number and fails the caller's EXPECT_GE.
    return band / total;
}

// A folder of its own for a test, removed with everything in it when the object goes out of scope.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kit_test-XXXXXX").string();
        // mkdtemp() replaces the X's in the string it is given, so the pattern has to be writable
        // and holds the real path afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(KitSounds, EveryPieceIsA16Bit44kWavWithCleanEnds) {
    for (const kitgen::KitPiece& piece : kitgen::kitPieces()) {
        SCOPED_TRACE(piece.name);
        const Wav wav = readPiece(piece);
        EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(wav.info.samplerate, 44100);
        EXPECT_TRUE(wav.info.channels == 1 || wav.info.channels == 2);
        EXPECT_GE(wav.seconds(), 0.05);
        EXPECT_LE(wav.seconds(), 3.0);

        const auto [lowest, highest] = std::minmax_element(wav.samples.begin(), wav.samples.end());
        // Takes the larger swing of either sign: a lowest of -20000 and a highest of 15000 give a
        // peak of 20000.
        const double peak = std::max(-static_cast<double>(*lowest), static_cast<double>(*highest));
        // Decibels below full scale: a peak of 16384 would be about -6.0. Pieces that are too
        // quiet fail as well as those that are too loud.
        EXPECT_NEAR(20.0 * std::log10(peak / kFullScale), kitgen::kPeakDbfs, 0.1);

        for (int c = 0; c < wav.info.channels; ++c) {
            double sum = 0.0;
            for (sf_count_t f = 0; f < wav.info.frames; ++f) sum += wav.sample(f, c);
            // The mean of a channel may stray from zero by less than 33 steps.
            EXPECT_LT(std::abs(sum / static_cast<double>(wav.info.frames)), 0.001 * kFullScale)
                << "DC offset on channel " << c;
            // The first sample may be at most 327 steps from silence, the last just one, since a
            // jump at either end is heard as a click.
            EXPECT_LE(std::abs(wav.sample(0, c)), 0.01 * kFullScale) << "starts with a click";
            EXPECT_LE(std::abs(wav.sample(wav.info.frames - 1, c)), 1) << "ends with a click";
        }
    }
}

// Drummers strike two pieces at once all the time (kick and crash, snare and hi-hat): the kit
// leaves the headroom for any two struck together to sum without clipping in the mixer.
TEST(KitSounds, AnyTwoPiecesStruckTogetherStayBelowFullScale) {
    std::vector<Wav> wavs;
    for (const kitgen::KitPiece& piece : kitgen::kitPieces()) wavs.push_back(readPiece(piece));
    // A mono piece plays on both channels.
    const auto value = [](const Wav& wav, sf_count_t frame, int channel) {
        // A piece that has ended adds silence, so the tail of the longer one is still measured.
        if (frame >= wav.info.frames) return 0;
        return static_cast<int>(wav.sample(frame, wav.info.channels == 1 ? 0 : channel));
    };
    for (std::size_t a = 0; a < wavs.size(); ++a) {
        // Starting after a takes each pair once and leaves out a piece paired with itself.
        for (std::size_t b = a + 1; b < wavs.size(); ++b) {
            int peak = 0;
            const sf_count_t frames = std::max(wavs[a].info.frames, wavs[b].info.frames);
            for (sf_count_t f = 0; f < frames; ++f) {
                for (int c = 0; c < 2; ++c) {
                    // Added as int: 20000 and 20000 make 40000, which a 16-bit sample could not
                    // hold and which must show up here as too loud.
                    peak = std::max(peak, std::abs(value(wavs[a], f, c) + value(wavs[b], f, c)));
                }
            }
            EXPECT_LE(peak, kFullScale) << kitgen::kitPieces()[a].name << " with "
                                        << kitgen::kitPieces()[b].name;
        }
    }
}

TEST(KitSounds, ProgramFolderHoldsWhatTheGeneratorRenders) {
    for (const kitgen::KitPiece& piece : kitgen::kitPieces()) {
        SCOPED_TRACE(piece.name);
        const Wav wav = readPiece(piece);
        const kitgen::Sound rendered = piece.render();
        EXPECT_EQ(wav.info.channels, rendered.channels);
        // The rendering is compared after conversion to 16 bits, the form in the file. This holds
        // only while render() gives the same samples on each run, so any noise in a piece must
        // repeat exactly.
        const auto pcm = kitgen::toPcm16(rendered);
        // With both ends given, a difference in length fails too.
        EXPECT_TRUE(std::equal(wav.samples.begin(), wav.samples.end(), pcm.begin(), pcm.end()));
    }
}

// Where each sound keeps its energy: what tells a kick from a hi-hat.
TEST(KitSounds, EachPieceHasItsCharacter) {
    struct Band {
        std::string_view piece;
        double loHz, hiHz;
        // The least part of the energy, from 0 to 1, that must fall inside the band.
        double minShare;
    };
    // A piece may have several rows, each of which must hold: the snare needs 0.35 between 120 and
    // 450 Hz and 0.3 from 2000 Hz up. An upper limit of 30000 lies above the 22050 Hz that a 44100
    // Hz file can carry, so it means no upper limit.
    const Band bands[] = {
        {"kick", 0, 150, 0.75},           {"snare", 120, 450, 0.35},  // the shell
        {"snare", 2000, 30000, 0.3},                                  // the wires
        {"rim", 400, 3000, 0.85},         {"clap", 600, 3000, 0.7},
        {"tom-high", 150, 400, 0.9},      {"tom-mid", 100, 300, 0.9},
        {"tom-low", 60, 200, 0.9},        {"hihat-closed", 5000, 30000, 0.9},
        {"hihat-open", 5000, 30000, 0.9}, {"crash", 3000, 30000, 0.9},
        {"ride", 4000, 30000, 0.5},  // the wash
        {"ride", 500, 4000, 0.2},    // the bell
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(std::string(band.piece) + " " + std::to_string(band.loHz) + "-" +
                     std::to_string(band.hiHz) + " Hz");
        const double share = energyShare(readPiece(pieceNamed(band.piece)), band.loHz, band.hiHz);
        EXPECT_GE(share, band.minShare);
    }
}

TEST(DefaultKeys, EveryLineBindsAKeyToAPieceOfTheKit) {
    const std::string text = kitgen::defaultKeysText();
    // Must hold before the loop starts: without a line end, find() would return npos, and npos + 2
    // wraps round to 1, sending the loop back to the start of the text.
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::set<long> codes;
    std::set<std::string> paths;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        SCOPED_TRACE(line);
        // Catches a lone "\r" or "\n", which the search for the pair would leave inside a line.
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos);
        const std::size_t semicolon = line.find(';');
        ASSERT_NE(semicolon, std::string::npos);
        const std::string code = line.substr(0, semicolon);
        ASSERT_FALSE(code.empty());
        // Digits only, so std::stol below neither stops early nor fails to find a number.
        ASSERT_TRUE(
            std::all_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
        EXPECT_LE(std::stol(code), 65535);
        // Compares the codes as numbers, so 65 and 065 would count as the same key.
        EXPECT_TRUE(codes.insert(std::stol(code)).second) << "key bound twice";
        const fs::path path = line.substr(semicolon + 1);
        EXPECT_TRUE(path.is_relative());
        EXPECT_TRUE(fs::is_regular_file(kProgramDir / path));
        paths.insert(path.generic_string());
    }
    // The other direction: the loop showed that each line leads to a file, this shows that no
    // piece is left without a key. Two keys on one piece would pass, as paths is a set.
    for (const kitgen::KitPiece& piece : kitgen::kitPieces()) {
        EXPECT_EQ(paths.count(kitgen::relativePath(piece).generic_string()), 1u) << piece.name;
    }
}

TEST(DefaultKeys, BuildLeftAKeyMapInTheProgramFolder) {
    EXPECT_TRUE(fs::is_regular_file(kProgramDir / "Keys.txt"));
}

TEST(DefaultKeys, WrittenIntoAFolderWithoutOne) {
    const TempDir dir;
    // The result says whether a file was written; the next test expects false where one was there
    // already.
    EXPECT_TRUE(kitgen::writeDefaultKeys(dir.path()));
    EXPECT_EQ(readText(dir.path() / "Keys.txt"), kitgen::defaultKeysText());
}

TEST(DefaultKeys, AnExistingKeyMapIsLeftAlone) {
    // Being there is what counts, not the content: an empty file is kept as it is, and so is one
    // that begins with the default text.
    const std::string existing[] = {
        "65;/home/user/samples/my kick.wav\r\n66;kit/snare.wav\r\n",
        "",
        kitgen::defaultKeysText() + "90;extra.wav\r\n",
    };
    for (const std::string& text : existing) {
        SCOPED_TRACE(text);
        const TempDir dir;
        writeText(dir.path() / "Keys.txt", text);
        EXPECT_FALSE(kitgen::writeDefaultKeys(dir.path()));
        EXPECT_EQ(readText(dir.path() / "Keys.txt"), text);
    }
}

// The program reads the folder's default pad settings while the user has none of their own:
// the closed hi-hat silences the open one, and no other piece stops another.
TEST(DefaultPads, TheHiHatsShareAChokeGroupAndNothingElseHasOne) {
    PadSettings pads;
    // The first file does not exist, which is how the program finds a user without settings, so
    // the second one is read.
    pads.Load((kProgramDir / "no-such-Pads.ini").string(),
              (kProgramDir / "Pads.default.ini").string());
    for (const kitgen::KitPiece& piece : kitgen::kitPieces()) {
        SCOPED_TRACE(piece.name);
        const bool hat = piece.name.starts_with("hihat");
        // The third value is the choke group. Both hi-hats must be in group 1, the rest in 0,
        // which is no group.
        EXPECT_EQ(pads.PadOf(piece.keyCode), (PadSettings::Pad{0, 0, hat ? 1 : 0}));
    }
    EXPECT_EQ(readText(kProgramDir / "Pads.default.ini"), kitgen::defaultPadsText());
}

TEST(KitErrors, UnwritableDestinationsAreReportedByName) {
    const TempDir dir;
    const fs::path missing = dir.path() / "no-such-folder";
    // Runs the write and expects a std::runtime_error whose text holds the path. An exception of
    // another type is not caught here and fails the test.
    const auto expectFailureNaming = [](const fs::path& path, auto&& write) {
        try {
            write();
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
    };
    expectFailureNaming(missing / "Keys.txt", [&] { kitgen::writeDefaultKeys(missing); });
    expectFailureNaming(missing / "Pads.default.ini", [&] { kitgen::writeDefaultPads(missing); });
    expectFailureNaming(missing / "kick.wav", [&] {
        kitgen::writeWav(missing / "kick.wav", pieceNamed("rim").render());
    });
    // The writers must not create the folder on their way to failing.
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
