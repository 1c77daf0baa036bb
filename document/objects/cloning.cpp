/*
 * Copies an object together with everything nested in it. VUZE_Object::Clone starts a Cloner at
 * depth 0, CloneInternal chooses by kind, and containers call it again for their members one level
 * deeper. References are copied as references or, in a direct clone, replaced by a copy of what
 * they point to. The set of object numbers already expanded lasts for one Clone call and keeps
 * cycles finite.
 */
#include <unordered_set>

#include "document/filters/filter_list.h"
#include "document/objects/objects.h"
#include "document/objects/stream_reader.h"

namespace {

// References below this depth stay references, so that a long chain of objects cannot exhaust the stack.
constexpr int kMaxResolvingDepth = 128;
// Leaves room below it for the deepest object that the parser builds.
constexpr int kMaxDepth = 256;

class Cloner {
 public:
  Cloner(bool direct, bool raw) : direct_(direct), raw_(raw) {}

  std::unique_ptr<VUZE_Object> CloneInternal(const VUZE_Object& object, int depth) {
    if (depth > kMaxDepth)
      return nullptr;
    switch (object.GetKind()) {
      case ObjectKind::Boolean:
        return PDF_NewBoolean(object.GetInteger() != 0);
      case ObjectKind::Number:
        return object.As<VUZE_Number>()->Clone();
      case ObjectKind::String:
        return PDF_NewString(object.GetString(), object.As<VUZE_String>()->IsHex());
      case ObjectKind::Name:
        return PDF_NewName(object.GetString());
      case ObjectKind::Array:
        return CloneArray(*object.AsArray(), depth);
      case ObjectKind::Dictionary:
        return CloneDictionary(*object.AsDictionary(), depth);
      case ObjectKind::Stream:
        return CloneStream(*object.AsStream(), depth);
      case ObjectKind::Reference:
        return CloneReference(*object.As<VUZE_Reference>(), depth);
      case ObjectKind::Null:
        return std::make_unique<VUZE_Null>(object.As<VUZE_Null>()->GetWord());
      case ObjectKind::None:
        break;
    }
    return PDF_NewNull();
  }

 private:
  std::unique_ptr<VUZE_Array> CloneArray(const VUZE_Array& array, int depth) {
    auto copy = PDF_NewArray();
    for (const VUZE_Object* element : array)
      copy->Add(CloneInternal(*element, depth + 1));
    return copy;
  }

  // A value whose clone comes back null leaves its key out of the copy, since AddValue with null
  // adds nothing.
  std::unique_ptr<VUZE_Dictionary> CloneDictionary(const VUZE_Dictionary& dictionary, int depth) {
    auto copy = PDF_NewDictionary();
    for (const auto& [key, value] : dictionary)
      copy->AddValue(key, CloneInternal(*value, depth + 1));
    return copy;
  }

  std::unique_ptr<VUZE_Stream> CloneStream(const VUZE_Stream& stream, int depth) {
    VUZE_StreamReader reader;
    const bool loaded = reader.LoadAllData(&stream, raw_);
    // Data that does not decode is copied as it is stored.
    if (!loaded && reader.Span().empty())
      return nullptr;
    const size_t size = reader.GetSize();
    HeapBytes data = reader.DetachData();
    if (data.size() != size)
      return nullptr;

    // The dictionary belongs to the stream and stays on its level, so the depth does not grow
    // here.
    std::unique_ptr<VUZE_Dictionary> dictionary = CloneDictionary(*stream.GetDict(), depth);
    // Decoded bytes must not keep filters that have already been undone, or a reader would decode
    // them twice. A raw copy, or data that failed to decode, keeps its filters.
    if (loaded && !raw_)
      PDF_RemoveDecodedFilters(*dictionary, reader.GetImageFilter());
    // An entry that already gives the right number is left alone, so a length held as a reference
    // can stay one.
    if (dictionary->GetInteger64("Length") != std::ssize(data))
      dictionary->SetAtInteger64("Length", std::ssize(data));
    return std::make_unique<VUZE_Stream>(std::move(data), std::move(dictionary));
  }

  // Only the first reference to an object number is expanded. If an array holds 7 0 R twice, a
  // direct clone gets a copy of object 7 and then a reference to it.
  std::unique_ptr<VUZE_Object> CloneReference(const VUZE_Reference& reference, int depth) {
    if (!direct_ || depth > kMaxResolvingDepth || !visited_.insert(reference.GetRefObjNum()).second)
      return PDF_NewReference(reference.GetStore(), reference.GetRefObjNum());
    const VUZE_Object* target = reference.Resolve();
    return target ? CloneInternal(*target, depth + 1) : nullptr;
  }

  const bool direct_;
  const bool raw_;
  std::unordered_set<uint32_t> visited_;
};

}  // namespace

std::unique_ptr<VUZE_Object> VUZE_Object::Clone(bool direct, bool raw) const {
  return Cloner(direct, raw).CloneInternal(*this, 0);
}
