#pragma once

namespace kitgen {

// Second-order filter with the usual audio-cookbook designs, transposed direct form II.
class Biquad {
  public:
    static Biquad lowPass(double cutoffHz, double q);
    static Biquad highPass(double cutoffHz, double q);
    // Band pass with 0 dB gain at the centre frequency.
    static Biquad bandPass(double centreHz, double q);

    double process(double x);

  private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_, b1_, b2_, a1_, a2_;
    double z1_ = 0.0, z2_ = 0.0;
};

}  // namespace kitgen
