/*
 * Checks how the memory manager reports requests to its hook and its out-of-memory handler, how
 * HeapArray treats sizes it must refuse, and how checked integers track overflow. The manager
 * tests compare a textual log of callbacks, which is emptied at each look. The arithmetic tests
 * compute the same result in 128 bits and compare both the wrapped value and the range state with
 * it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/memory/checked_integer.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "tests/support/failing_heap.h"

namespace {

// Writes down what the manager reports, in order.
class Watcher final : public IQX_MemoryHook {
 public:
  Watcher() {
    QxGetMemoryManager()->SetHook(this);
    QxGetMemoryManager()->SetOutOfMemoryHandler(
        [](CQX_MemoryManager&, void* self) { static_cast<Watcher*>(self)->log_ += "handler "; }, this);
  }
  // The manager holds a raw pointer to this object, so both registrations must go before it does.
  ~Watcher() {
    QxGetMemoryManager()->SetHook(nullptr);
    QxGetMemoryManager()->SetOutOfMemoryHandler(nullptr, nullptr);
  }

  std::string Take() { return std::exchange(log_, ""); }

  void AfterAlloc(CQX_MemoryManager&, void* result, size_t, uint32_t) override {
    log_ += result ? "alloc " : "failed ";
  }
  void AfterAllocDebug(CQX_MemoryManager&, void*, size_t, uint32_t, const char* file, int) override { log_ += file; }
  void AfterRealloc(CQX_MemoryManager&, void*, void*, size_t, uint32_t) override { log_ += "realloc "; }
  void AfterReallocDebug(CQX_MemoryManager&, void*, void*, size_t, uint32_t, const char* file, int) override {
    log_ += file;
  }
  void BeforeFree(CQX_MemoryManager&, void*, uint32_t) override { log_ += "free "; }

 private:
  std::string log_;
};

TEST(MemoryManager, TellsTheHookOfEveryRequest) {
  Watcher watcher;
  QxMemFree(nullptr);
  // A realloc of null is reported as an alloc. The realloc to 0 bytes still yields a block, as the
  // free after it is logged, while freeing null logs nothing.
  QxMemFree(QxMemRealloc(QxMemRealloc(nullptr, 100), 0));
  EXPECT_EQ(watcher.Take(), "alloc realloc free ");

  IQX_Allocator* allocator = QxGetMemoryManager()->GetAllocator();
  allocator->Free(allocator->ReallocDebug(allocator->AllocDebug(1, "a.cpp ", 1), 2, "b.cpp ", 2));
  EXPECT_EQ(watcher.Take(), "a.cpp b.cpp free ");
}

TEST(MemoryManager, RunsTheHandlerUnlessTheRequestMayFail) {
  const test::FailingHeap heap(1);
  Watcher watcher;
  // An empty request returns null and logs nothing, as it is no failure. 2^62 x 2 = 2^63 bytes is
  // refused before the heap is asked, so "failed" is missing but the handler still runs unless
  // QXMEM_MAY_FAIL is set. One byte less, 2^63 - 1, does reach the heap.
  const struct {
    size_t count, unit;
    uint32_t flags;
    const char* log;
  } cases[] = {{0, 8, 0, ""},
               {8, 0, 0, ""},
               {8, 8, 0, "failed handler "},
               {8, 8, QXMEM_MAY_FAIL, "failed "},
               {size_t{1} << 62, 2, 0, "handler "},
               {size_t{1} << 62, 2, QXMEM_MAY_FAIL, ""},
               {0x7FFFFFFFFFFFFFFF, 1, QXMEM_MAY_FAIL, "failed "}};
  for (const auto& c : cases) {
    EXPECT_EQ(QxMemAllocArray(c.count, c.unit, c.flags), nullptr);
    EXPECT_EQ(watcher.Take(), c.log) << c.count << " x " << c.unit;
  }
  EXPECT_EQ(QxTryMakeUnique<CQX_Object>(), nullptr);
  EXPECT_THROW(std::make_unique<CQX_Object>(), std::bad_alloc);
}

TEST(HeapArray, KeepsItsContentsWhenASizeIsRefused) {
  // Declared before the array, so it is destroyed after the array has given back its memory.
  const test::FailingHeap leak_check;
  HeapArray<uint16_t> array;
  ASSERT_TRUE(array.Allocate(2));
  array[1] = 7;
  EXPECT_FALSE(array.Resize(-1));
  // The product is 2^80, beyond size_t, so the checked size arrives invalid.
  EXPECT_FALSE(array.Resize(CheckedSize(size_t{1} << 40) * (size_t{1} << 40)));
  // 2^63 elements of two bytes make 2^64 bytes, which would wrap to 0 in an unchecked product.
  EXPECT_FALSE(array.Resize(size_t{1} << 63));
  ASSERT_TRUE(array.Resize(4));
  // The source lies inside the array's own buffer, so the copy has to be done before that buffer
  // is given up. The 7 shows that the refused sizes changed nothing, and the zeros that growth
  // clears the new elements.
  ASSERT_TRUE(array.CopyFrom(array.Span().subspan(1)));
  EXPECT_EQ(std::vector(array.begin(), array.end()), (std::vector<uint16_t>{7, 0, 0}));
}

__extension__ using Exact = __int128;

template <class T>
void ExpectExact(CheckedInteger<T> result, Exact exact) {
  using Limits = std::numeric_limits<T>;
  // The value wraps even when the state tells of an overflow: INT32_MAX + 1 must hold INT32_MIN
  // and report kAboveRange.
  EXPECT_EQ(result.Value(), static_cast<T>(exact));
  EXPECT_EQ(result.State(), exact < Limits::min()   ? result.kBelowRange
                            : exact > Limits::max() ? result.kAboveRange
                                                    : 0);
}

TEST(CheckedInteger, AgreesWithWideArithmetic) {
  // The powers of two sit at the edges of a product: 32768 * 65536 is 2^31, one more than
  // INT32_MAX, and 65536 * 65536 is 2^32, whose low 32 bits are 0.
  constexpr int32_t kValues[] = {INT32_MIN, INT32_MIN + 1, -65536, -2, -1, 0, 1, 2, 32768, 65536, INT32_MAX};
  for (const int32_t a : kValues) {
    for (const int32_t b : kValues) {
      SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
      const uint32_t ua = a, ub = b;
      ExpectExact(QxCheckedAddInt32(a, b), Exact{a} + b);
      ExpectExact(QxCheckedSubInt32(a, b), Exact{a} - b);
      ExpectExact(QxCheckedMulInt32(a, b), Exact{a} * b);
      ExpectExact(QxCheckedAddUInt32(ua, ub), Exact{ua} + ub);
      ExpectExact(QxCheckedMulUInt32(ua, ub), Exact{ua} * ub);
      ExpectExact(CQX_CheckedUInt32(ua) - ub, Exact{ua} - ub);
    }
  }
}

TEST(CheckedInteger, StaysInvalid) {
  // Once out of range, a value stays invalid, even though multiplying by 0 would bring it back
  // into range.
  EXPECT_FALSE(((CQX_CheckedInt32(INT32_MAX) + 1) * 0).IsValid());
  // The sum would be 4, but a negative operand alone makes an unsigned value invalid.
  EXPECT_FALSE((CQX_CheckedUInt32(5) + -1).IsValid());
  EXPECT_FALSE((CQX_CheckedUInt32(5) / -1).IsValid());
  EXPECT_FALSE((CQX_CheckedUInt32(5) / 0).IsValid());
  EXPECT_FALSE((CQX_CheckedInt32(INT32_MIN) / -1).IsValid());
  // 2^32 would fit in a size, but the overflow in 32 bits is carried along by the conversion.
  EXPECT_FALSE(CheckedSize(CQX_CheckedInt32(65536) * 65536).IsValid());
  EXPECT_EQ((CQX_CheckedUInt32(7) / 2).ToOptional(), 3u);
  EXPECT_TRUE(RangeFits(3, 7, 10));
  // 2 + SIZE_MAX wraps to 1, so a check that simply added offset and length would accept it.
  EXPECT_FALSE(RangeFits(3, 8, 10) || RangeFits(-1, 1, 10) || RangeFits(1, -1, 10) || RangeFits(2, SIZE_MAX, 10));
}

}  // namespace
