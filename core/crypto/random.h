#pragma once

#include <cstdint>
#include <random>

// A reproducible generator, not fit for keys: those come from QxSystemRandom. It is MT19937 with a state of 848 words
// and a middle distance of 456, the sizes that our document identifiers have always been drawn with.
using RandomGenerator = std::mersenne_twister_engine<uint32_t, 32, 848, 456, 31, 0x9908B0DF, 11, 0xFFFFFFFF, 7,
                                                     0x9D2C5680, 15, 0xEFC60000, 18, 1812433253>;

inline RandomGenerator QxRandomStart(uint32_t seed) {
  return RandomGenerator(seed);
}

inline uint32_t QxRandomNext(RandomGenerator& generator) {
  return generator();
}
