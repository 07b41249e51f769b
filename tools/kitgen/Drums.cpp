#include "Drums.h"

#include <array>
#include <cstdint>

#include "Biquad.h"
#include "Mastering.h"
#include "Shapes.h"
#include "SweptSine.h"
#include "WhiteNoise.h"

namespace kitgen {
namespace {

// Fixed seeds keep every build's kit identical.
enum Seed : std::uint64_t { kKickSeed = 1, kSnareSeed, kRimSeed, kClapSeed, kTomSeed };

struct TomTuning {
    double hz;
    double decaySeconds;
    double lengthSeconds;
};

// A tom is a pitched sweep down to its tuning with a quicker overtone a fifth above and the thud
// of the stick.
Sound tom(const TomTuning& tuning) {
    SweptSine body(tuning.hz * 1.6, tuning.hz, 0.05);
    SweptSine overtone(tuning.hz * 2.4, tuning.hz * 1.5, 0.05);
    WhiteNoise noise(kTomSeed);
    Biquad stick = Biquad::lowPass(3000.0, 0.7);
    return master(monoSound(render(tuning.lengthSeconds, [&](double t) {
        const double skin = body.next() * decay(t, tuning.decaySeconds) +
                            0.25 * overtone.next() * decay(t, tuning.decaySeconds * 0.4);
        return saturate(skin + 0.3 * stick.process(noise.next()) * decay(t, 0.004), 1.5);
    })));
}

// One side of a clap: a few hands a few milliseconds apart, then the room.
std::vector<float> clapSide(std::uint64_t seed, double spreadSeconds) {
    constexpr double kBurstSeconds = 0.0035;
    const std::array<double, 3> bursts{0.0, 0.010 + spreadSeconds, 0.020 - spreadSeconds};
    const double tailStart = 0.030;
    WhiteNoise noise(seed);
    Biquad body = Biquad::bandPass(1150.0, 1.4);
    Biquad lowCut = Biquad::highPass(450.0, 0.7);
    return render(0.6, [&](double t) {
        double envelope = decay(t - tailStart, 0.12);
        for (double start : bursts) envelope += decay(t - start, kBurstSeconds);
        return lowCut.process(body.process(noise.next())) * envelope;
    });
}

}  // namespace

// A sine swept from a knock down to a deep note, a click on top, driven into soft saturation.
Sound kick() {
    SweptSine body(230.0, 50.0, 0.03);
    WhiteNoise noise(kKickSeed);
    Biquad click = Biquad::bandPass(3000.0, 0.8);
    return master(monoSound(render(0.5, [&](double t) {
        const double thump = body.next() * decay(t, 0.17);
        return saturate(thump + 0.35 * click.process(noise.next()) * decay(t, 0.002), 1.8);
    })));
}

// Two tuned shell modes under band-passed noise for the wires.
Sound snare() {
    SweptSine lowMode(205.0, 180.0, 0.02);
    SweptSine highMode(350.0, 330.0, 0.015);
    WhiteNoise noise(kSnareSeed);
    Biquad wires = Biquad::bandPass(5000.0, 0.7);
    return master(monoSound(render(0.35, [&](double t) {
        const double shell =
            0.55 * lowMode.next() * decay(t, 0.055) + 0.35 * highMode.next() * decay(t, 0.035);
        return shell + 0.9 * wires.process(noise.next()) * decay(t, 0.09);
    })));
}

// A short, hard, high-pitched knock: two resonances and a crack, a little driven.
Sound rim() {
    WhiteNoise noise(kRimSeed);
    Biquad crack = Biquad::highPass(2000.0, 0.7);
    Biquad lowCut = Biquad::highPass(300.0, 0.7);
    return master(monoSound(render(0.1, [&](double t) {
        const double knock = 0.8 * sine(1720.0, t) * decay(t, 0.012) +
                             0.5 * sine(490.0, t) * decay(t, 0.009) +
                             0.5 * crack.process(noise.next()) * decay(t, 0.001);
        return lowCut.process(saturate(knock, 3.0));
    })));
}

// Stereo: each side hears the hands at slightly different moments.
Sound clap() {
    return master(stereoSound(clapSide(kClapSeed, 0.0), clapSide(kClapSeed + 100, 0.0015)));
}

Sound tomHigh() {
    return tom({200.0, 0.20, 0.6});
}
Sound tomMid() {
    return tom({145.0, 0.26, 0.75});
}
Sound tomLow() {
    return tom({100.0, 0.34, 0.95});
}

}  // namespace kitgen
