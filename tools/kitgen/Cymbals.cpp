#include "Cymbals.h"

#include <array>
#include <cstdint>

#include "Biquad.h"
#include "Mastering.h"
#include "Shapes.h"
#include "SquareBank.h"
#include "WhiteNoise.h"

namespace kitgen {
namespace {

// The six square oscillators of the classic analogue drum machine's cymbal and hats.
constexpr std::array<double, 6> kMetalHz{205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

// The colour of a metallic sound: its oscillator bank, how much plain noise joins it, and the
// filters that keep only the bright part.
struct MetalTone {
    double pitchScale;
    double noiseMix;
    double bandHz;
    double bandQ;
    double highPassHz;
    std::uint64_t seed;
};

// The two sides of a cymbal differ a little in tuning and in noise, for width.
std::vector<double> metalBank(double pitchScale, int side) {
    const double detune = 1.0 + 0.004 * side;
    std::vector<double> hz;
    for (double base : kMetalHz) hz.push_back(base * pitchScale * detune);
    return hz;
}

template <class Envelope>
std::vector<float> metalSide(const MetalTone& tone, double seconds, Envelope envelope, int side) {
    SquareBank bank(metalBank(tone.pitchScale, side));
    WhiteNoise noise(tone.seed + static_cast<std::uint64_t>(side));
    Biquad band = Biquad::bandPass(tone.bandHz, tone.bandQ);
    Biquad lowCut = Biquad::highPass(tone.highPassHz, 0.7);
    return render(seconds, [&](double t) {
        const double source = (1.0 - tone.noiseMix) * bank.next() + tone.noiseMix * noise.next();
        return lowCut.process(band.process(source)) * envelope(t);
    });
}

template <class Envelope>
Sound metal(const MetalTone& tone, double seconds, Envelope envelope) {
    return stereoSound(metalSide(tone, seconds, envelope, 0),
                       metalSide(tone, seconds, envelope, 1));
}

constexpr MetalTone kHiHat{1.0, 0.15, 10000.0, 0.8, 7000.0, 11};
constexpr MetalTone kCrash{1.7, 0.5, 7000.0, 0.5, 3500.0, 21};
constexpr MetalTone kRideWash{2.3, 0.25, 8500.0, 1.0, 4500.0, 31};

struct Partial {
    double hz;
    double level;
    double decaySeconds;
};

// The bell of the ride: a few inharmonic partials that ring longer than the wash's ping.
constexpr std::array<Partial, 4> kRideBell{{
    {700.0, 1.0, 0.9},
    {1630.0, 0.55, 0.6},
    {2470.0, 0.4, 0.45},
    {3650.0, 0.25, 0.35},
}};

double rideBell(double t) {
    double sum = 0.0;
    for (const Partial& p : kRideBell) sum += p.level * sine(p.hz, t) * decay(t, p.decaySeconds);
    return sum;
}

}  // namespace

Sound hiHatClosed() {
    return master(metal(kHiHat, 0.15, [](double t) { return decay(t, 0.025); }));
}

Sound hiHatOpen() {
    return master(metal(kHiHat, 0.9, [](double t) { return decay(t, 0.25); }));
}

// A splash of attack over a long wash.
Sound crash() {
    return master(
        metal(kCrash, 2.5, [](double t) { return 0.5 * decay(t, 0.03) + 0.5 * decay(t, 0.6); }));
}

// A ping over a quieter wash, with the bell ringing through both sides.
Sound ride() {
    Sound sound =
        metal(kRideWash, 2.5, [](double t) { return 0.6 * decay(t, 0.02) + 0.4 * decay(t, 0.9); });
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        const double bell = 0.025 * rideBell(static_cast<double>(i) / kSampleRate);
        sound.samples[2 * i] += static_cast<float>(bell);
        sound.samples[2 * i + 1] += static_cast<float>(bell);
    }
    return master(std::move(sound));
}

}  // namespace kitgen
