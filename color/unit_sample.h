#pragma once

#include <limits>

// Scales a component from 0..1 to the whole range of an unsigned sample type, rounding and clamping. NaN gives 0.
template <class Sample>
constexpr Sample UnitToSample(float value) {
  constexpr Sample kMax = std::numeric_limits<Sample>::max();
  if (value >= 1)
    return kMax;
  return value > 0 ? static_cast<Sample>(value * kMax + 0.5f) : 0;
}

template <class Sample>
constexpr float SampleToUnit(Sample sample) {
  return sample / static_cast<float>(std::numeric_limits<Sample>::max());
}
