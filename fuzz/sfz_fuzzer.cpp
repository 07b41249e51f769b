// The SFZ parser on any text: no crash, every region within the ranges the parser promises,
// and the regions' instruments holding each region once. The first few #includes get the input
// itself, so includes nest in it; later ones a small file of a define and a region, so that an
// input that includes itself many times still takes milliseconds.

#include <cstdint>
#include <optional>
#include <string>

#include "FuzzFile.h"
#include "kits/SfzParser.h"

namespace {

constexpr char kFolder[] = "/kit/";
constexpr int kIncludesOfItself = 4;
constexpr char kIncluded[] = "#define $N 38\n<region> sample=inc.wav key=$N\n";

bool IsNote(int note) {
    return note >= -1 && note <= 127;
}

void CheckRegion(const kits::SfzRegion& region) {
    fuzz::Check(!region.sample.empty() && region.sample.front() == '/', "a sample is a full path");
    fuzz::Check(region.sample.find('\\') == std::string::npos, "a sample has no backslash");
    fuzz::Check(IsNote(region.key) && IsNote(region.lokey) && IsNote(region.hikey) &&
                    IsNote(region.pitchKeycenter),
                "notes are MIDI notes or none");
    fuzz::Check(
        region.lovel >= 0 && region.lovel <= 127 && region.hivel >= 0 && region.hivel <= 127,
        "velocities are within 0 to 127");
    fuzz::Check(region.seqPosition >= 1 && region.seqPosition <= 100, "turns start at 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));
    int includes = 0;
    const auto include = [&](const std::string&) {
        return std::optional<std::string>(includes++ < kIncludesOfItself ? text : kIncluded);
    };
    const std::vector<kits::SfzRegion> regions = kits::ParseSfz(text, kFolder, include);
    for (const kits::SfzRegion& region : regions) CheckRegion(region);

    std::size_t layers = 0;
    for (const kits::KitInstrument& instrument : kits::SfzInstruments(regions)) {
        fuzz::Check(!instrument.layers.empty(), "an instrument has a layer");
        fuzz::Check(kits::ChosenSound(instrument).has_value(), "an instrument has a sound");
        layers += instrument.layers.size();
    }
    fuzz::Check(layers == regions.size(), "each region is one layer of one instrument");
    return 0;
}
