/*
 * Exercises arrays, a segmented array, a pointer list, attached data and growing buffers. The
 * random tests carry out each operation on the container and on a standard one and compare both
 * after every step, also while allocations fail. The other tests fix growth, limits and the moment
 * at which elements are released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/containers/attached_data_list.h"
#include "core/containers/pointer_list.h"
#include "core/containers/segmented_array.h"
#include "core/containers/text_buffer.h"
#include "core/containers/typed_array.h"
#include "tests/support/failing_heap.h"

namespace {

TEST(TypedArray, AgreesWithAVector) {
  for (const unsigned rate : test::kFailureRates) {
    test::FailingHeap heap(rate);
    test::Dice dice;
    TypedArray<int> array;
    std::vector<int> model;
    for (int step = 1; step < 20000; ++step) {
      const int size = array.GetSize();
      // The draws include -1, positions beyond the end and a count of 0, so that invalid calls are
      // mixed in; valid tells which calls have to succeed.
      const int index = dice.Between(-1, size + 2);
      const int count = dice.Between(0, 4);
      const int operation = dice.Between(0, 7);
      bool valid = index >= 0 && count > 0;
      bool done = false;
      if (operation == 0) {
        valid = index >= 0;
        if ((done = array.SetSize(index)))
          model.resize(index);
      } else if (operation == 1) {
        valid &= index + count <= size;
        if ((done = array.RemoveAt(index, count)))
          model.erase(model.begin() + index, model.begin() + index + count);
      } else if (operation == 2) {
        // A gap may start beyond the end: with 3 elements, index 5 and count 2 the size becomes 7,
        // and all new elements are zero.
        if ((done = array.OpenGap(index, count))) {
          model.resize(std::max(size, index));
          model.insert(model.begin() + index, count, 0);
        }
      } else {
        valid = true;
        if ((done = array.Add(step)))
          model.push_back(step);
      }
      // A valid call may fail only through an allocation, and an invalid one must fail. Either way
      // the elements stay as they were.
      ASSERT_EQ(done, valid && !heap.TakeFailure()) << step;
      ASSERT_TRUE(std::ranges::equal(array, model)) << step;
    }
  }
}

TEST(TypedArray, GrowsByHalfOrItsStepAndRefusesTooMuch) {
  test::CheckingAllocator allocator;
  TypedArray<int> array(&allocator);
  // Growing from 10 to 11 adds half of the old capacity, 10 + 5. Below, the step of 100 is added
  // instead, 15 + 100.
  ASSERT_TRUE(array.SetSize(10) && array.SetSize(11));
  EXPECT_EQ(array.GetCapacity(), 15);
  ASSERT_TRUE(array.SetSize(16, 100));
  EXPECT_EQ(array.GetCapacity(), 115);
  // The end of the gap, 1 + INT32_MAX, does not fit an int, so the check must not rely on that
  // sum.
  EXPECT_FALSE(array.SetSize(0x4000001) || array.OpenGap(1, INT32_MAX));
  EXPECT_EQ(array.GetSize(), 16);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix matters.
// The pattern accepts a line break with or without a carriage return.
TEST(TypedArrayDeathTest, EndsTheProcessForAnIndexOutside) {
  TypedArray<int> array;
  EXPECT_DEATH(array[-1] = 0, "Invalid index:\r?\n-1");
}

TEST(ObjectArray, DestroysItsElements) {
  const test::FailingHeap heap;
  CQX_ObjectArray<CQX_WideString> names;
  for (const QxWChar* name : {QX_WIDE("a"), QX_WIDE("b"), QX_WIDE("c")})
    ASSERT_TRUE(names.InsertAt(0, name));
  names.RemoveAt(1);
  EXPECT_EQ(names[0] + names[1], QX_WIDE("ca"));
  // The assignment must destroy the old strings at once, since names is still in scope when the
  // blocks are counted.
  names = CQX_ObjectArray<CQX_WideString>();
  EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST(SegmentedArray, NeverMovesAnElement) {
  for (const unsigned rate : {0u, 2u}) {
    test::FailingHeap heap(rate);
    CQX_SegmentedArrayTemplate<int> array;
    std::vector<int*> addresses;
    while (addresses.size() < 5000) {
      int* element = array.Add();
      ASSERT_EQ(element == nullptr, heap.TakeFailure());
      if (!element)
        continue;
      *element = static_cast<int>(addresses.size());
      addresses.push_back(element);
    }
    int visited = 0;
    // The predicate is true at the first wrong value or address, so null means that all matched.
    // The || lets visited go up only after the value has been compared with it.
    EXPECT_EQ(array.FindIf([&](int& value) { return value != visited || &value != addresses[visited++]; }), nullptr);
    EXPECT_EQ(visited, 5000);
    EXPECT_EQ(array.FindIf([](int value) { return value == 257; }), array.GetAt(257));
    EXPECT_EQ(array.GetAt(5000), nullptr);
  }
}

TEST(PointerList, AgreesWithAVectorInBothDirections) {
  for (const unsigned rate : test::kFailureRates) {
    test::FailingHeap heap(rate);
    test::Dice dice;
    CQX_PointerList list(3);
    // Each node holds its own position.
    std::vector<QxPosition> model;
    for (int step = 0; step < 5000; ++step) {
      const int index = dice.Between(0, list.GetCount());
      if (index < list.GetCount() && dice.Between(0, 4) < 3) {
        list.RemoveAt(model[index]);
        // Index 0 has no node in front of it and needs AddHead. A failed insertion returns null
        // and leaves the model alone.
        model.erase(model.begin() + index);
      } else if (QxPosition added = index ? list.InsertAfter(model[index - 1], nullptr) : list.AddHead(nullptr)) {
        model.insert(model.begin() + index, list.GetAt(added) = added);
      }
      std::vector<QxPosition> forward, backward;
      for (void* data : list)
        forward.push_back(data);
      for (QxPosition at = list.GetTailPosition(); at;)
        backward.insert(backward.begin(), list.GetPrev(at));
      ASSERT_TRUE(forward == model && backward == model);
      // The list may hold memory only while it has nodes: removing the last one has to free
      // everything.
      ASSERT_EQ(heap.LiveBlocks() == 0, model.empty());
    }
  }
}

TEST(AttachedDataList, ReleasesEachObjectOnce) {
  const test::FailingHeap leak_check;
  int releases[2] = {};
  const auto count = [](void* counter) { ++*static_cast<int*>(counter); };
  {
    CQX_AttachedDataList list;
    // Setting key 1 again releases the first counter at once; the second waits for the end of the
    // list.
    ASSERT_TRUE(list.SetData(1, &releases[0], count) && list.SetData(1, &releases[1], count));
    // The callback would dereference the null pointer, so it must not be called for key 2.
    ASSERT_TRUE(list.SetData(2, nullptr, count) && list.SetObject(3, std::make_unique<AttachedObject>()));
    EXPECT_EQ(list.GetData(1), &releases[1]);
    EXPECT_TRUE(releases[0] == 1 && releases[1] == 0);
  }
  EXPECT_TRUE(releases[0] == 1 && releases[1] == 1);
}

TEST(ByteBuffer, AgreesWithAStringAlsoWhenFedItsOwnBytes) {
  for (const unsigned rate : test::kFailureRates) {
    test::FailingHeap heap(rate);
    test::Dice dice;
    CQX_ByteBuffer buffer;
    std::string model;
    for (int step = 0; step < 20000; ++step) {
      const int size = buffer.GetSize();
      const int position = dice.Between(0, size);
      // This view points into the buffer itself, whose memory may move as it grows. The copy for
      // the model is therefore taken before the operation.
      const CQX_ByteStringView part = buffer.GetByteStringView().Mid(dice.Between(0, size), dice.Between(0, 300));
      const std::string copy(part);
      const int operation = size > 3000 ? 0 : dice.Between(1, 4);
      if (operation == 0) {
        buffer = CQX_ByteBuffer();
        model.clear();
      } else if (operation == 1) {
        buffer.Delete(position, 20);
        // A range that reaches beyond the end deletes nothing at all, not even the part that
        // exists.
        if (position + 20 <= size)
          model.erase(position, 20);
      } else if (operation == 2 && buffer.InsertBlock(position, part.data(), part.size())) {
        model.insert(position, copy);
      } else if (operation == 3 && buffer.Append(part.Bytes())) {
        model += copy;
      } else if (operation == 4 && buffer.AppendFill(static_cast<uint8_t>(step), 3)) {
        model.append(3, static_cast<char>(step));
      }
      ASSERT_TRUE(buffer.GetByteStringView() == model) << step;
      // Once an allocation has failed, Ok must report it.
      ASSERT_FALSE(heap.TakeFailure() && buffer.Ok());
    }
  }
}

TEST(ByteBuffer, GrowsInStepsAndRefusesBadSizes) {
  test::CheckingAllocator allocator;
  CQX_ByteBuffer buffer(&allocator);
  buffer.AppendByte(1);
  EXPECT_EQ(buffer.GetCapacity(), 128);
  // 10000 bytes need three steps of 4096, which makes 12288.
  buffer.EstimateSize(10000, 4096);
  EXPECT_EQ(buffer.GetCapacity(), 12288);
  EXPECT_TRUE(buffer.Ok());
  // Cut to 32 bits, 2^32 would be 0 and seem to fit. Position 2 lies beyond the single byte in the
  // buffer.
  EXPECT_FALSE(buffer.AppendBlock(nullptr, -1) || buffer.AppendBlock(nullptr, INT32_MAX) ||
               buffer.AppendFill(0, size_t{1} << 32) || buffer.InsertBlock(2, "a", 1) || buffer.Ok());
  buffer.Delete(1, -1);
  EXPECT_EQ(buffer.GetSize(), 1);
}

TEST(TextBuffer, WritesEachKindOfValue) {
  CQX_ByteTextBuffer text;
  text << "a" << ' ' << -12 << ' ' << 4000000000u << ' ' << 1.23456789;
  // The buffer is its own source, so it must append just the length it had before the call.
  text << text;
  EXPECT_EQ(text.GetByteStringView(), "a -12 4000000000 1.23457a -12 4000000000 1.23457");
}

}  // namespace
