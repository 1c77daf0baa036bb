/*
 * Marks the object numbers that a starting object leads to, in rounds: NoteReferences queues newly
 * met numbers, and AddFrom loads and scans them; the marks stay between calls, so several starts
 * add up.
 */
#include "document/writer/reachability.h"

#include <utility>

#include "document/objects/traversal.h"
#include "document/parser/parser.h"

void ReachableObjects::AddFrom(VUZE_Object& start) {
  VUZE_IndirectObjectStore& store = document_.GetStore();
  VUZE_Parser* parser = document_.GetParser();
  NoteReferences(start);
  // Breadth first, which tends to follow the order of the file.
  while (!pending_.empty()) {
    // The list is emptied before its numbers are scanned, so those found meanwhile form the next
    // round.
    for (const uint32_t number : std::exchange(pending_, {})) {
      std::unique_ptr<VUZE_Object> parsed;
      VUZE_Object* object = store.FindLoadedObject(number);
      if (!object && parser)
        object = (parsed = parser->ParseIndirectObject(&store, number, {.skip_stream_data = true})).get();
      if (object)
        NoteReferences(*object);
    }
  }
}

void ReachableObjects::NoteReferences(VUZE_Object& object) {
  const uint32_t last_number = document_.GetStore().GetLastObjNum();
  ForEachNestedObject(object, [&](const VUZE_Object& member) {
    const auto* reference = member.As<VUZE_Reference>();
    // Marking a number before queueing it ends cycles and keeps it from being queued twice.
    if (reference && reference->GetRefObjNum() <= last_number &&
        !std::exchange(reached_[reference->GetRefObjNum()], true))
      pending_.push_back(reference->GetRefObjNum());
  });
}
