#pragma once

#include <cstdint>

// A prime table size, which spreads keys of any stride evenly, with its remainder computed without a division
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019).
class PrimeModulus {
 public:
  constexpr PrimeModulus() = default;

  static constexpr PrimeModulus AtLeast(uint32_t size) {
    uint32_t candidate = size | 3;
    while (!IsOddPrime(candidate))
      candidate += 2;
    return PrimeModulus(candidate);
  }

  constexpr uint32_t Value() const { return prime_; }

  constexpr uint32_t Reduce(uint32_t hash) const {
    return static_cast<uint32_t>(__uint128_t{reciprocal_ * hash} * prime_ >> 64);
  }

 private:
  constexpr explicit PrimeModulus(uint32_t prime) : reciprocal_(UINT64_MAX / prime + 1), prime_(prime) {}

  static constexpr bool IsOddPrime(uint32_t odd) {
    for (uint32_t divisor = 3; divisor <= odd / divisor; divisor += 2) {
      if (odd % divisor == 0)
        return false;
    }
    return true;
  }

  uint64_t reciprocal_ = 0;
  uint32_t prime_ = 0;
};
