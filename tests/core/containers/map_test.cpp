/*
 * Checks the hash maps, the compact string map and the sorted integer map. The random tests apply
 * each step to a map and to a std::map as its model and compare the two. The others fix the order
 * of a walk, the growth of the table, ownership and what happens when memory runs out.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/containers/compact_string_map.h"
#include "core/containers/hash_map.h"
#include "core/containers/sorted_uint_map.h"
#include "tests/support/failing_heap.h"

namespace {

template <class Map>
void CompareWithStandardMap(test::FailingHeap& heap, auto key_of) {
  test::Dice dice;
  Map map;
  std::map<decltype(key_of(0)), int> model;
  for (int step = 1; step < 30000; ++step) {
    const auto key = key_of(dice.Between(0, 300));
    // The map fills and drains in turn.
    if (dice.Between(0, 99) < (step / 3000 % 2 ? 100 : 30)) {
      ASSERT_EQ(map.RemoveKey(key), model.erase(key) == 1);
    } else if (map.SetAt(key, step)) {
      model[key] = step;
    } else {
      // Only a failed allocation excuses a refused insertion. The model stays unchanged then, so
      // the checks below demand the same of the map.
      ASSERT_TRUE(heap.TakeFailure());
    }
    // Rebuilding a filled table, even when 0 buckets are asked for, must keep the entries, which
    // are compared in this same step.
    if (step % 1000 == 0)
      map.InitHashTable(dice.Between(0, 200));
    ASSERT_EQ(map.size(), model.size());
    if (step % 100 != 0)
      continue;
    for (const auto& [model_key, value] : model)
      ASSERT_EQ(map.GetValueAt(model_key), value);
    ASSERT_EQ(std::distance(map.begin(), map.end()), std::ssize(model));
  }
}

TEST(HashMap, AgreesWithAStandardMap) {
  for (const unsigned rate : test::kFailureRates) {
    test::FailingHeap heap(rate);
    CompareWithStandardMap<HashMap<uint64_t, int>>(heap, [](int n) { return uint64_t{0x10010} * n; });
    // The key has n % 3 zero bytes and then n / 3 times k: 7 gives one zero byte and kk, 0 gives
    // the empty key. So a zero byte must not end a key.
    CompareWithStandardMap<StringMap<int>>(heap,
                                           [](int n) { return std::string(n % 3, '\0') + std::string(n / 3, 'k'); });
  }
}

TEST(HashMap, TellsApartKeysThatDifferInOneByte) {
  std::vector<std::string> keys;
  for (const size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 255, 256}) {
    keys.emplace_back(length, '\0');
    for (size_t changed = 0; changed < length; ++changed)
      keys.emplace_back(length, '\0')[changed] = '\x80';
  }
  // Two keys at a time in one bucket, so that they meet in a chain.
  for (size_t first = 0; first < keys.size(); ++first) {
    for (size_t second = 0; second < first; ++second) {
      StringMap<int> map;
      map[keys[first]] = 1;
      map.InitHashTable(1);
      ASSERT_TRUE(map.Contains(keys[first]) && !map.Contains(keys[second])) << first << " and " << second;
    }
  }
}

std::string Walk(const CQX_StringHashMap& map) {
  std::string keys;
  CQX_ByteString key;
  void* value = nullptr;
  for (QxPosition position = map.GetStartPosition(); position;) {
    map.GetNextAssoc(position, key, value);
    keys += key.AsView();
  }
  return keys;
}

// Written files list dictionary entries in this order.
TEST(HashMap, WalksBucketsUpwardsAndChainsFromTheNewest) {
  // The pointer is hashed in 16-bit words from the lowest up. The bytes of a string count as
  // unsigned: 0xFF adds 255, not -1.
  EXPECT_EQ(CQX_PtrHashMap::HashKey(reinterpret_cast<void*>(0x0001000200030004)),
            ((4u * 1313 + 3) * 1313 + 2) * 1313 + 1);
  EXPECT_EQ(CQX_StringHashMap::HashKey("a\xFF"), 'a' * 31u + 255);
  CQX_StringHashMap map;
  for (const char* key : {"b", "A", "a", "Q"})
    map[key] = nullptr;
  // A one-letter key hashes to its code. Of 16 buckets, A (65), a (97) and Q (81) share number 1,
  // and b (98) is in number 2. With 32, Q goes to 17, and moving the chain entry by entry reverses
  // A and a.
  EXPECT_EQ(Walk(map), "QaAb");
  map.InitHashTable(32);
  EXPECT_EQ(Walk(map), "AabQ");
}

TEST(HashMap, DoublesItsBucketsUpToALimit) {
  // The table doubles once the entries reach the number of buckets: 15 entries keep 16, the
  // sixteenth makes 32. A table of 10000 still doubles, to 20000, whereas one of 16384 stays as it
  // is with 40000 entries.
  const struct {
    uint32_t initial, entries, buckets;
  } cases[] = {{16, 15, 16}, {16, 16, 32}, {16, 40000, 16384}, {10000, 9999, 10000}, {10000, 50000, 20000}};
  for (const auto& c : cases) {
    test::CheckingAllocator allocator;
    CQX_MapPtrTemplate<uint32_t, uint32_t> map(10, &allocator);
    map.InitHashTable(c.initial);
    for (uint32_t key = 0; key < c.entries; ++key)
      map[key] = ~key;
    EXPECT_EQ(map.GetHashTableSize(), c.buckets);
    for (uint32_t key = 0; key < c.entries; ++key)
      ASSERT_TRUE(map.GetValueAt(key) == ~key && map.RemoveKey(key));
    // The map is still alive here, so removing its last entry has to free the table too.
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
  }
}

TEST(HashMap, OwnsItsValuesAndHandsThemOverWhenMoved) {
  const test::FailingHeap heap;
  StringMap<std::unique_ptr<CQX_Object>> first;
  first["a"] = std::make_unique<CQX_Object>();
  StringMap<std::unique_ptr<CQX_Object>> second = std::move(first);
  EXPECT_TRUE(second.Contains("a"));
  second = {};
  // Both maps are still in scope: neither the moved-from one nor the cleared one may keep a block.
  EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(HashMap, GivesAScratchSlotWhenMemoryIsShort) {
  const test::FailingHeap heap(1);
  HashMap<int, int> map;
  // The 5 goes into a slot that belongs to no entry and reads 0 again at the next access.
  map[1] = 5;
  EXPECT_EQ(map[1], 0);
  EXPECT_TRUE(map.IsEmpty());
}

TEST(CompactStringMap, TellsApartKeysWithOneCode) {
  std::map<uint32_t, std::string> seen;
  std::string first, second;
  // Searches for two strings with the same code. The odd factor keeps the products distinct modulo
  // 2^64, so emplace hands back a different string only on a real clash. If the 32-bit codes
  // spread evenly, one is likely after some 80000 strings.
  for (uint64_t n = 1; first == second; ++n) {
    second = std::to_string(n * 0x9E3779B97F4A7C15);
    first = seen.emplace(QxCompactStringKeyCode(second), second).first->second;
  }
  CQX_CompactStringMap map;
  ASSERT_TRUE(map.SetAt(first, &first) && map.SetAt(second, &second));
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(first, value) && value == &first);
}

TEST(CompactStringMap, KeepsShortAndLongKeysInOrder) {
  for (const unsigned rate : test::kFailureRates) {
    const test::FailingHeap heap(rate);
    CQX_CompactStringMap map;
    char values[100];
    std::vector<void*> expected, walked;
    for (size_t length = 0; length < std::size(values); ++length) {
      const std::string key(length, 'k');
      // Replacing a value must not fail: if the first call stored null and the second was refused,
      // the walk would meet a null that is not expected.
      if (map.SetAt(key, nullptr) && map.SetAt(key, &values[length]))
        expected.push_back(&values[length]);
    }
    for (QxPosition position = map.GetStartPosition(); position;)
      walked.push_back(map.GetNextValue(position));
    EXPECT_EQ(walked, expected);
    EXPECT_GT(walked.size(), 50u);
  }
}

TEST(SortedUIntMap, AgreesWithAStandardMap) {
  test::Dice dice;
  CQX_SortedUIntMap map;
  std::map<uint32_t, uint32_t> model;
  for (uint32_t step = 0; step < 2000; ++step) {
    // Negative numbers wrap, -1 to 4294967295, and so have to come after 500 in the walk.
    const uint32_t key = dice.Between(-500, 500);
    ASSERT_EQ(map.Find(key), model.contains(key) ? std::optional(model[key]) : std::nullopt);
    ASSERT_TRUE(map.SetAt(key, model[key] = step));
    if (step % 500 == 0)
      map.EstimateSize(700, 10);
  }
  QxPosition position = map.GetStartPosition();
  for (const std::pair<uint32_t, uint32_t> expected : model) {
    std::pair<uint32_t, uint32_t> pair;
    map.GetNextAssoc(position, pair.first, pair.second);
    ASSERT_EQ(pair, expected);
  }
  EXPECT_EQ(position, nullptr);
}

}  // namespace
