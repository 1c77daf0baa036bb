#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "core/containers/map_key.h"
#include "core/containers/node_pool.h"
#include "core/containers/position.h"
#include "core/containers/prime_modulus.h"
#include "core/memory/object.h"

// A chained hash map whose entries never move, walked in a fixed order: buckets ascending, each from its newest entry.
//
//   for (const auto& [key, value] : map) ...
//
// An insertion ends a walk; so does the removal of the entry that an iterator stands on or a position names.
// The bucket table, which fixes the order, stops growing at about 10,000 buckets and spreads pointers badly, so all
// but small maps answer look-ups from a second table, the index.
template <class Key, class Value>
class HashMap : public CQX_Object {
  struct Node;

 public:
  using KeyArgument = typename MapKey<Key>::Argument;

  struct Entry {
    const Key key;
    Value value;
  };

  template <class EntryType>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = ptrdiff_t;
    using pointer = EntryType*;
    using reference = EntryType&;

    Iterator() = default;
    Iterator(const HashMap* map, Node* node) : map_(map), node_(node) {}

    EntryType& operator*() const { return node_->entry; }
    EntryType* operator->() const { return &node_->entry; }
    Iterator& operator++() {
      node_ = map_->NodeAfter(node_);
      return *this;
    }
    Iterator operator++(int) { return std::exchange(*this, std::next(*this)); }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    const HashMap* map_ = nullptr;
    Node* node_ = nullptr;
  };

  HashMap() : HashMap(kDefaultNodesPerBlock) {}
  explicit HashMap(uint32_t nodes_per_block, IQX_Allocator* allocator = nullptr)
      : pool_(sizeof(Node), nodes_per_block, allocator) {
    static_assert(alignof(Node) <= alignof(NodeBlock));
  }
  HashMap(HashMap&& other) noexcept : HashMap() { Swap(other); }
  HashMap& operator=(HashMap&& other) noexcept {
    HashMap(std::move(other)).Swap(*this);
    return *this;
  }
  ~HashMap() { RemoveAll(); }

  static uint32_t HashKey(KeyArgument key) { return MapKey<Key>::Hash(key); }

  int GetCount() const { return static_cast<int>(count_); }
  bool IsEmpty() const { return count_ == 0; }
  uint32_t GetHashTableSize() const { return bucket_count_; }

  // Null when the key is absent.
  Value* Find(KeyArgument key) { return ValueOf(FindNode(key)); }
  const Value* Find(KeyArgument key) const { return ValueOf(FindNode(key)); }
  bool Contains(KeyArgument key) const { return FindNode(key) != nullptr; }
  // Leaves `value` alone when the key is absent.
  bool Lookup(KeyArgument key, Value& value) const {
    const Value* found = Find(key);
    if (found)
      value = *found;
    return found != nullptr;
  }
  // Value() when the key is absent.
  Value GetValueAt(KeyArgument key) const {
    const Value* found = Find(key);
    return found ? *found : Value();
  }

  // The key's value, inserted as Value() when absent; null when memory is short.
  [[nodiscard]] Value* FindOrInsert(KeyArgument key) {
    Value* found = Find(key);
    return found ? found : ValueOf(Insert(key));
  }
  [[nodiscard]] bool SetAt(KeyArgument key, Value value) {
    Value* slot = FindOrInsert(key);
    if (slot)
      *slot = std::move(value);
    return slot != nullptr;
  }
  // As FindOrInsert, but when memory is short the key stays absent and the answer is a slot outside the map.
  Value& operator[](KeyArgument key) {
    Value* slot = FindOrInsert(key);
    return slot ? *slot : (spare_ = Value());
  }

  bool RemoveKey(KeyArgument key) {
    Node* node = FindNode(key);
    if (!node)
      return false;
    Unlink(Bucket(node->Hash()), node, &Node::next);
    if (index_)
      Unlink(IndexSlot(key, node->sample), node, &Node::next_in_index);
    --count_;
    node->~Node();
    pool_.Return(node);
    if (count_ == 0)
      RemoveAll();
    return true;
  }

  // Frees everything, but keeps the number of buckets.
  void RemoveAll() {
    for (Node* node = FirstNodeFrom(0); node;)
      std::exchange(node, NodeAfter(node))->~Node();
    FreeTable(std::exchange(buckets_, nullptr));
    FreeTable(std::exchange(index_, nullptr));
    index_size_ = {};
    pool_.FreeAll();
    count_ = 0;
  }

  // Sets the number of buckets. Entries that are already there are kept.
  void InitHashTable(uint32_t bucket_count, bool allocate_now = true) {
    bucket_count = std::max(bucket_count, 1u);
    if (count_ == 0) {
      RemoveAll();
      bucket_count_ = bucket_count;
    }
    if (count_ != 0 || allocate_now)
      Rehash(bucket_count);
  }

  // A position names the entry that comes next, so the one just returned may be removed.
  QxPosition GetStartPosition() const { return FirstNodeFrom(0); }
  void GetNextAssoc(QxPosition& position, Key& key, Value& value) const {
    const Entry& entry = GetNextAssocNode(position)->entry;
    key = entry.key;
    value = entry.value;
  }
  const Value& GetNextValue(QxPosition& position) const { return GetNextAssocNode(position)->entry.value; }

  Iterator<Entry> begin() { return {this, FirstNodeFrom(0)}; }
  Iterator<Entry> end() { return {}; }
  Iterator<const Entry> begin() const { return {this, FirstNodeFrom(0)}; }
  Iterator<const Entry> end() const { return {}; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  using CachedHash = typename MapKey<Key>::CachedHash;
  using Sample = typename MapKey<Key>::Sample;

  static constexpr uint32_t kDefaultNodesPerBlock = 10;
  static constexpr uint32_t kInitialBuckets = 16;
  static constexpr uint32_t kMaxBucketsToDouble = 10000;
  static constexpr uint32_t kMinIndexedCount = std::is_scalar_v<Key> ? 4 : 16;

  struct Node {
    uint32_t Hash() const { return cached_hash.Of(entry.key); }

    Node* next;
    Node* next_in_index;
    [[no_unique_address]] CachedHash cached_hash;
    [[no_unique_address]] Sample sample;
    Entry entry;
  };

  static Value* ValueOf(Node* node) { return node ? &node->entry.value : nullptr; }

  static void Link(Node*& head, Node* node, Node* Node::*link) { node->*link = std::exchange(head, node); }

  static void Unlink(Node*& head, Node* node, Node* Node::*link) {
    Node** slot = &head;
    while (*slot != node)
      slot = &((*slot)->*link);
    *slot = node->*link;
  }

  Node*& Bucket(uint32_t hash) const { return buckets_[hash % bucket_count_]; }

  Node*& IndexSlot(KeyArgument key, Sample sample) const {
    return index_[index_size_.Reduce(MapKey<Key>::IndexHash(key, sample))];
  }

  Node* FindNode(KeyArgument key) const {
    const Sample sample(key);
    if (index_)
      return FindInChain(IndexSlot(key, sample), key, sample, &Node::next_in_index);
    return buckets_ ? FindInChain(Bucket(HashKey(key)), key, sample, &Node::next) : nullptr;
  }

  static Node* FindInChain(Node* node, KeyArgument key, Sample sample, Node* Node::*link) {
    while (node && !MapKey<Key>::Matches(node->entry.key, node->sample, key, sample))
      node = node->*link;
    return node;
  }

  Node* FirstNodeFrom(uint32_t bucket) const {
    for (; buckets_ && bucket < bucket_count_; ++bucket) {
      if (buckets_[bucket])
        return buckets_[bucket];
    }
    return nullptr;
  }

  Node* NodeAfter(const Node* node) const {
    return node->next ? node->next : FirstNodeFrom(node->Hash() % bucket_count_ + 1);
  }

  Node* GetNextAssocNode(QxPosition& position) const {
    Node* node = static_cast<Node*>(position);
    position = NodeAfter(node);
    return node;
  }

  Node* Insert(KeyArgument key) {
    Key stored(key);
    if (!buckets_)
      Rehash(bucket_count_);
    // The copy of a string key differs when there was no memory for it.
    void* memory = buckets_ && stored == key ? pool_.Take() : nullptr;
    if (!memory)
      return nullptr;
    Node* node = ::new (memory) Node{nullptr, nullptr, CachedHash(key), Sample(key), {std::move(stored), Value()}};
    Link(Bucket(node->Hash()), node, &Node::next);
    if (index_)
      Link(IndexSlot(key, node->sample), node, &Node::next_in_index);
    ++count_;
    if (count_ >= bucket_count_ && bucket_count_ <= kMaxBucketsToDouble)
      Rehash(bucket_count_ * 2);
    if (count_ >= kMinIndexedCount && count_ > index_size_.Value())
      GrowIndex();
    return node;
  }

  // This and GrowIndex keep the old table when there is no memory for a new one.
  void Rehash(uint32_t bucket_count) {
    Node** table = NewTable(bucket_count);
    if (!table)
      return;
    for (Node* next = FirstNodeFrom(0); next;) {
      Node* node = std::exchange(next, NodeAfter(next));
      Link(table[node->Hash() % bucket_count], node, &Node::next);
    }
    FreeTable(std::exchange(buckets_, table));
    bucket_count_ = bucket_count;
  }

  // To between one and two slots for each entry: a sparser index loses more to the cache than it saves in chains.
  void GrowIndex() {
    const PrimeModulus size = PrimeModulus::AtLeast(std::max(count_, kInitialBuckets) * 2);
    Node** table = NewTable(size.Value());
    if (!table)
      return;
    FreeTable(std::exchange(index_, table));
    index_size_ = size;
    for (Node* node = FirstNodeFrom(0); node; node = NodeAfter(node))
      Link(IndexSlot(node->entry.key, node->sample), node, &Node::next_in_index);
  }

  Node** NewTable(size_t slots) {
    Node** table = static_cast<Node**>(QxAllocWithAllocator(slots * sizeof(Node*), pool_.GetAllocator()));
    if (table)
      std::fill_n(table, slots, nullptr);
    return table;
  }

  void FreeTable(Node** table) { QxFreeWithAllocator(table, pool_.GetAllocator()); }

  void Swap(HashMap& other) {
    pool_.Swap(other.pool_);
    std::swap(buckets_, other.buckets_);
    std::swap(index_, other.index_);
    std::swap(bucket_count_, other.bucket_count_);
    std::swap(count_, other.count_);
    std::swap(index_size_, other.index_size_);
  }

  NodePool pool_;
  Node** buckets_ = nullptr;
  Node** index_ = nullptr;
  uint32_t bucket_count_ = kInitialBuckets;
  uint32_t count_ = 0;
  PrimeModulus index_size_;
  Value spare_{};
};

// Keys that are integers, enumerations or pointers.
template <class Key, class Value>
using CQX_MapPtrTemplate = HashMap<Key, Value>;
using CQX_PtrHashMap = HashMap<void*, void*>;

// Byte-string keys, looked up by view.
template <class Value>
using StringMap = HashMap<CQX_ByteString, Value>;
using CQX_StringHashMap = StringMap<void*>;
