/*
 * Checks a string map that lives in named shared memory, both through its public calls and byte by
 * byte in its first block. The channel creates and fills the memory, while a second mapping of the
 * same block lets tests compare the layout or overwrite parts of it. Damage has to end in an
 * exception, and a text that is too long must leave the map as it was.
 */
#include "baselib/ipc/shared_memory.h"

#include <gmock/gmock.h>

#include <random>

#include "tests/support/files.h"

namespace {

// The process number in the name keeps runs in parallel apart. The raw view is opened after the
// channel, under the name of the channel's first block.
class SharedMemory : public testing::Test {
 protected:
  std::span<uint8_t> FirstBlock() const { return {reinterpret_cast<uint8_t*>(block_.data()), 4096}; }
  void Poke(size_t at, int64_t value) const { std::memcpy(&FirstBlock()[at], &value, sizeof(value)); }

  const std::wstring name_ = L"Channel" + std::to_wstring(GetCurrentProcessId());
  USharedMemory channel_{name_};
  const SharedMemoryBlock block_{name_ + L"_sm0"};
};

TEST_F(SharedMemory, TheLayoutIsTheAgents) {
  channel_.WriteString(L"a", L"b");
  // The head at byte 0 points to the entry at 17. Offsets inside an entry count from its start, so
  // 17 + 33 = 50 is the key and 17 + 48 = 65 the value. The last chunk is free: its data starts at
  // 80 and its 4015 bytes end at 4095, where the block's flag byte lies.
  const std::vector<uint8_t> expected = test::FromHex(
      "1100000000000000"
      "1800000000000000 00  2100000000000000 3000000000000000 0000000000000000"
      "0600000000000000 00  01000000 6100"
      "0600000000000000 00  01000000 6200"
      "af0f000000000000 01");
  EXPECT_THAT(FirstBlock().first(expected.size()), testing::ElementsAreArray(expected.data(), expected.size()));

  channel_.WriteString(L"a", std::wstring(USharedMemory::kMaxTextUnits, L'x'));
  EXPECT_EQ(FirstBlock()[4095], 1);
  // From the entry at byte 17 to the first data of the next block; the flag byte does not count.
  EXPECT_EQ(test::ToHex(FirstBlock().subspan(25, 8)), "f70f000000000000");
}

TEST_F(SharedMemory, TwoPeersAgreeWithAPlainMapAndReuseFreedSpace) {
  USharedMemory peer(name_);
  std::map<std::wstring, std::wstring> model;
  std::mt19937 random(1);
  for (wchar_t step = 1; step < 2000; ++step) {
    const std::wstring key = std::to_wstring(random() % 40);
    ASSERT_EQ((step % 2 ? channel_ : peer).ReadString(key), model[key]);
    // Using the step as the fill character makes each write differ from the earlier ones, so stale
    // text would show.
    model[key].assign(random() % 2042, step);
    (random() % 2 ? channel_ : peer).WriteString(key, model[key]);
  }
  EXPECT_TRUE(SharedMemoryBlock(name_ + L"_sma").existed_before());
  // Suffixes are hexadecimal: block 10 exists, block 48 does not. Without reuse of freed space,
  // some 2000 writes of about 2 KB would need far more.
  EXPECT_FALSE(SharedMemoryBlock(name_ + L"_sm30").existed_before());
}

TEST_F(SharedMemory, AnOversizedTextChangesNothing) {
  channel_.WriteInt(L"a", -5'000'000'000);
  // A text takes a 9-byte chunk header, a 4-byte length and two bytes per unit: 2041 units fill
  // the 4095 usable bytes exactly, and 2042 do not fit.
  EXPECT_THROW(channel_.WriteString(L"a", std::wstring(2042, L'x')), std::bad_alloc);
  EXPECT_EQ(channel_.ReadInt(L"a"), -5'000'000'000);
  EXPECT_FALSE(block_.HasNext());
}

TEST_F(SharedMemory, CorruptOffsetsSizesAndLoopsAreRefused) {
  channel_.WriteString(L"a", L"b");
  channel_.WriteString(L"c", L"d");
  const std::vector<uint8_t> good(FirstBlock().begin(), FirstBlock().end());
  const struct {
    const char* what;
    size_t at;
    // In "loop" the second entry starts at 80, so its next offset of -63 leads back to the first
    // at 17. A chunk size of 4079 ends one byte past the usable space.
    int64_t value;
  } cases[] = {{"head beyond", 0, 4095},   {"head negative", 0, -1},     {"head huge", 0, INT64_MAX},
               {"key astride", 17, 4076},  {"next huge", 33, INT64_MIN}, {"loop", 96, -63},
               {"length", 50, 0xFFFFFFFF}, {"chunk size", 8, 4079},      {"chunk negative", 8, -9}};
  for (const auto& [what, at, value] : cases) {
    Poke(at, value);
    EXPECT_THROW(channel_.WriteString(L"new", L"value"), std::runtime_error) << what;
    std::ranges::copy(good, FirstBlock().begin());
  }
}

TEST_F(SharedMemory, RandomDamageNeverCrashesOrHangs) {
  channel_.WriteStringList(L"list", {L"one", L"two", L"three"});
  const std::vector<uint8_t> good(FirstBlock().begin(), FirstBlock().end());
  std::mt19937 random(2);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::ranges::copy(good, FirstBlock().begin());
    for (int i = 0; i < 3; ++i)
      FirstBlock()[random() % 350] = static_cast<uint8_t>(random());
    try {
      channel_.WriteString(L"list/1", channel_.ReadString(L"list/2") + L"longer");
    } catch (const std::exception&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
