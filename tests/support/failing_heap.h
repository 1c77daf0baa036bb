#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "core/memory/memory_manager.h"

namespace test {

// Stands behind the core heap for its scope: refuses one request in `one_in` (none for 0), and fails the test when a
// block that it handed out is still there at the end. For one thread.
class FailingHeap final : public IQX_SystemAllocator {
 public:
  explicit FailingHeap(unsigned one_in = 0, unsigned seed = 1)
      : system_(QxGetMemoryManager()->GetSystemAllocator()), one_in_(one_in), random_(seed) {
    QxGetMemoryManager()->SetSystemAllocator(*this);
  }

  ~FailingHeap() {
    QxGetMemoryManager()->SetSystemAllocator(system_);
    EXPECT_EQ(LiveBlocks(), 0u) << "blocks of the core heap leaked";
  }

  size_t LiveBlocks() const { return live_.size(); }
  // The bytes asked for of the blocks that are still there.
  size_t LiveBytes() const { return live_bytes_; }
  // Whether a request was refused since the last call.
  bool TakeFailure() { return std::exchange(failed_, false); }
  // Refuses the `nth` request from now, counted from 1.
  void RefuseRequest(size_t nth) { refused_request_ = requests_ + nth; }
  size_t Requests() const { return requests_; }
  // The bytes of all blocks given out, freed or not.
  size_t BytesRequested() const { return bytes_requested_; }

  void* Alloc(size_t size, uint32_t flags) override {
    return Refuse() ? nullptr : Track(system_.Alloc(size, flags), size);
  }

  void* Realloc(void* block, size_t size, uint32_t flags) override {
    void* moved = Refuse() ? nullptr : system_.Realloc(block, size, flags);
    return moved && Forget(block) ? Track(moved, size) : moved;
  }

  void Free(void* block, uint32_t flags) override {
    Forget(block);
    system_.Free(block, flags);
  }

 private:
  bool Refuse() {
    const bool refuse = ++requests_ == refused_request_ || (one_in_ != 0 && random_() % one_in_ == 0);
    failed_ |= refuse;
    return refuse;
  }

  void* Track(void* block, size_t size) {
    if (block) {
      live_.emplace(block, size);
      live_bytes_ += size;
      bytes_requested_ += size;
    }
    return block;
  }

  bool Forget(void* block) {
    const auto found = live_.find(block);
    if (found == live_.end())
      return false;
    live_bytes_ -= found->second;
    live_.erase(found);
    return true;
  }

  IQX_SystemAllocator& system_;
  unsigned one_in_;
  std::mt19937 random_;
  size_t requests_ = 0;
  size_t refused_request_ = 0;
  bool failed_ = false;
  std::map<void*, size_t> live_;
  size_t live_bytes_ = 0;
  size_t bytes_requested_ = 0;
};

// Runs `job` again and again while one request to the core heap is refused: each request in turn, or `most_runs` of
// them evenly spread. The job answers its output, or nothing when it fails; the output must not live on the core heap.
// `check` is given every output, with the heap sound again. No run may leak.
template <class Job, class Check>
void SweepAllocationFailures(Job job, Check check, size_t most_runs = SIZE_MAX) {
  // This run also fills the process-wide caches, which would otherwise count as leaks.
  const auto sound_output = job();
  ASSERT_TRUE(sound_output) << "the job fails with all the memory it wants";
  check(*sound_output);

  const auto run = [&](size_t refused_request) {
    FailingHeap heap;
    heap.RefuseRequest(refused_request);
    auto output = job();
    return std::pair(std::move(output), heap.Requests());
  };
  const size_t requests = run(0).second;
  ASSERT_GT(requests, 0u);
  const size_t step = (requests - 1) / most_runs + 1;
  for (size_t nth = 1; nth <= requests && !testing::Test::HasFailure(); nth += step) {
    SCOPED_TRACE(testing::Message() << "request " << nth << " of " << requests << " refused");
    if (const auto output = run(nth).first)
      check(*output);
  }
}

// An allocator object that fails the test when it is handed a foreign block or does not get all of its own back.
class CheckingAllocator final : public IQX_Allocator {
 public:
  ~CheckingAllocator() { EXPECT_EQ(LiveBlocks(), 0u) << "blocks of the allocator leaked"; }

  size_t LiveBlocks() const { return live_.size(); }

  void* Alloc(size_t size) override { return *live_.insert(std::malloc(size)).first; }

  void* Realloc(void* block, size_t size) override {
    EXPECT_EQ(live_.erase(block), 1u);
    return *live_.insert(std::realloc(block, size)).first;
  }

  void Free(void* block) override {
    EXPECT_EQ(live_.erase(block), 1u);
    std::free(block);
  }

 private:
  std::set<void*> live_;
};

// The rates at which model tests run: without failures, and with many.
inline constexpr unsigned kFailureRates[] = {0, 7};

// Repeatable choices for model tests, the same on every platform.
class Dice {
 public:
  // Both ends included.
  int Between(int low, int high) { return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1)); }

 private:
  std::mt19937 random_;
};

}  // namespace test
