/*
 * Times successful look-ups in the project's hash maps beside std::unordered_map, for integer,
 * pointer and string keys. The pairs are registered during static initialisation, before main
 * runs. One timed iteration is a whole pass over the keys, so times compare only at equal key
 * counts.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/containers/hash_map.h"

namespace {

// Pointer keys lie 80 bytes apart, so number 2 gives 0x55D0000000A0. They serve as values only and
// must not be dereferenced.
template <class Key>
Key MakeKey(uint32_t number) {
  if constexpr (std::is_same_v<Key, std::string>)
    return "Font" + std::to_string(number);
  else if constexpr (std::is_pointer_v<Key>)
    return reinterpret_cast<Key>(uintptr_t{0x55D000000000} + uintptr_t{number} * 80);
  else
    return number;
}

// One iteration looks up every key once, in random order.
template <class Map, class Key>
void LookUp(benchmark::State& state) {
  Map map;
  std::vector<Key> keys;
  for (uint32_t number = 0; number < state.range(0); ++number)
    map[keys.emplace_back(MakeKey<Key>(number))] = 1;
  // The generator has its default seed, so both maps of a pair see the same order.
  std::shuffle(keys.begin(), keys.end(), std::mt19937());
  for (auto _ : state) {
    for (const Key& key : keys) {
      if constexpr (requires { map.Find(key); })
        benchmark::DoNotOptimize(*map.Find(key));
      else
        benchmark::DoNotOptimize(map.find(key)->second);
    }
  }
}

// map_suite.py pairs the benchmarks by these names.
template <class Map, class Key>
bool RegisterPair(const std::string& name) {
  for (const int count : {8, 1000, 200000}) {
    benchmark::RegisterBenchmark(("ours/" + name).c_str(), LookUp<Map, Key>)->Arg(count);
    benchmark::RegisterBenchmark(("peer/" + name).c_str(), LookUp<std::unordered_map<Key, int>, Key>)->Arg(count);
  }
  // The constant result keeps the && chain below going to its last pair.
  return true;
}

const bool kRegistered = RegisterPair<HashMap<uint32_t, int>, uint32_t>("numbers") &&
                         RegisterPair<HashMap<void*, int>, void*>("pointers") &&
                         RegisterPair<StringMap<int>, std::string>("names");

}  // namespace
