#pragma once

#include "document/objects/array.h"
#include "document/objects/dictionary.h"
#include "document/objects/stream.h"

// Calls visit(VUZE_Object&) for each raw element of an array, and each raw value of a dictionary or of a stream's
// dictionary. The visitor may replace the member it is given.
template <class Visitor>
void ForEachMember(const VUZE_Object& object, Visitor&& visit) {
  if (const VUZE_Array* array = object.AsArray()) {
    for (VUZE_Object* element : *array)
      visit(*element);
  } else if (object.Is<VUZE_Dictionary>() || object.Is<VUZE_Stream>()) {
    for (const auto& entry : *object.GetDict())
      visit(*entry.value);
  }
}

// Calls visit(VUZE_Object&) for the object and all that it holds, at any depth. References are not followed.
template <class Visitor>
void ForEachNestedObject(VUZE_Object& object, Visitor&& visit) {
  visit(object);
  ForEachMember(object, [&](VUZE_Object& member) { ForEachNestedObject(member, visit); });
}
