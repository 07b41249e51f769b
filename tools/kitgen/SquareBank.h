#pragma once

#include <vector>

namespace kitgen {

// Several square oscillators at unrelated pitches, summed: the metallic source of analogue
// hi-hats and cymbals. Band-limited (PolyBLEP) so the high partials don't alias into hiss.
class SquareBank {
  public:
    explicit SquareBank(std::vector<double> frequenciesHz);

    // Next frame's sample, the mean of the oscillators, in [-1, 1] apart from small overshoots.
    double next();

  private:
    struct Oscillator {
        double step;   // cycles per frame
        double phase;  // in cycles
    };
    std::vector<Oscillator> oscillators_;
};

}  // namespace kitgen
