#pragma once

namespace kitgen {

// A sine whose pitch falls exponentially from startHz towards endHz: the body of a
// synthesised kick or tom. Starts at phase 0, so its first sample is 0.
class SweptSine {
  public:
    SweptSine(double startHz, double endHz, double sweepSeconds);

    // Next frame's sample.
    double next();

  private:
    double startHz_, endHz_, sweepSeconds_;
    double phase_ = 0.0;  // in cycles
    long frame_ = 0;
};

}  // namespace kitgen
