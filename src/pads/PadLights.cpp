#include "pads/PadLights.h"

#include <QTimer>
#include <algorithm>

namespace pads {

namespace {

constexpr int kStepMs = 33;
// A strike's flash settles to the glow within a few steps; an ended sound fades in about
// a quarter of a second.
constexpr double kGlow = 0.55;
constexpr double kSettle = 0.8;
constexpr double kFadeStep = 0.14;

}  // namespace

PadLights::PadLights(std::function<bool(std::uint16_t)> isPlaying, QObject* parent)
    : QObject(parent), isPlaying_(std::move(isPlaying)), timer_(new QTimer(this)) {
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, &PadLights::Step);
}

double PadLights::Level(std::uint16_t keyCode) const {
    const auto found = levels_.find(keyCode);
    return found == levels_.end() ? 0.0 : found->second;
}

void PadLights::Strike(std::uint16_t keyCode) {
    levels_[keyCode] = 1.0;
    if (!timer_->isActive()) timer_->start();
    emit Changed();
}

void PadLights::Step() {
    for (auto it = levels_.begin(); it != levels_.end();) {
        double& level = it->second;
        level = isPlaying_(it->first) ? std::max(kGlow, level * kSettle) : level - kFadeStep;
        it = level <= 0.0 ? levels_.erase(it) : std::next(it);
    }
    if (levels_.empty()) timer_->stop();
    emit Changed();
}

}  // namespace pads
