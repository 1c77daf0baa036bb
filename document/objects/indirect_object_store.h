#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/platform/mutex.h"
#include "document/objects/doc_parser.h"
#include "document/objects/object.h"
#include "document/objects/object_table.h"

// Object numbers of one store to those of their copies in another.
using ObjectNumberMap = std::unordered_map<uint32_t, uint32_t>;

// Owns the indirect objects of a document, numbers new ones and loads the others on demand. Numbers are never reused.
// Every call takes the store's lock.
class VUZE_IndirectObjectStore : public CQX_LockObject {
 public:
  explicit VUZE_IndirectObjectStore(IPDF_DocParser* parser = nullptr);
  VUZE_IndirectObjectStore(const VUZE_IndirectObjectStore&) = delete;
  VUZE_IndirectObjectStore& operator=(const VUZE_IndirectObjectStore&) = delete;

  // Null for 0, for a deleted object and for one that the file cannot supply.
  VUZE_Object* GetIndirectObject(uint32_t number, const VUZE_Dictionary* parent_dictionary = nullptr);
  // The same without loading.
  VUZE_Object* FindLoadedObject(uint32_t number) const;
  // See VUZE_Object::GetDirectType.
  ObjectKind GetIndirectType(uint32_t number);

  // Gives the object the next number and answers that; 0 for null.
  uint32_t AddIndirectObject(std::unique_ptr<VUZE_Object> object);
  // The same, answering the object.
  template <class T>
  T* Adopt(std::unique_ptr<T> object) {
    T* adopted = object.get();
    AddIndirectObject(std::move(object));
    return adopted;
  }
  // Moves a member of an array or dictionary here and leaves a reference in its place; pointers to it stay valid.
  // Answers its number, which an indirect object keeps; 0 for a stream's dictionary and an object nobody holds.
  // `position`, where the member of an array is thought to stand, spares searching the array from its start.
  uint32_t MakeIndirect(VUZE_Object& object, size_t position = 0);

  // Destroys a loaded object, edits included. The next request reads it from the file again.
  void ReleaseIndirectObject(uint32_t number);
  // Takes the object out of the document for good. Pointers to it stay valid for as long as the store lives.
  void DeleteIndirectObject(uint32_t number);

  // Copies an object of another document, and all that it refers to, under new numbers. `numbers` lists the objects
  // copied so far, which are not copied again when referred to. Null when the object resolves to nothing.
  VUZE_Object* ImportObject(const VUZE_Object* source, ObjectNumberMap& numbers);

  uint32_t GetLastObjNum() const;
  void RaiseLastObjNum(uint32_t number);
  // In rising order, without the deleted ones.
  std::vector<uint32_t> GetLoadedNumbers() const;
  // While a list is set, the number of every object added or loaded is appended to it.
  void SetNewNumberList(std::vector<uint32_t>* numbers);
  // Has the parser point every stream whose data lies in the file at the file as it is now.
  void ReloadFileStreams();

 private:
  VUZE_Object* Load(uint32_t number, const VUZE_Dictionary* parent_dictionary);
  VUZE_Object* Enter(uint32_t number, std::unique_ptr<VUZE_Object> object, bool modified);
  VUZE_Object* ImportCopy(const VUZE_Object* source, ObjectNumberMap& numbers);
  void RemapReferences(VUZE_Object& copy, ObjectNumberMap& numbers, std::vector<VUZE_Object*>& pending);

  IPDF_DocParser* const parser_;
  ObjectTable<std::unique_ptr<VUZE_Object>> objects_;
  uint32_t last_number_;
  // The objects being read, outermost first: reading one can ask for another, such as a stream's length.
  std::vector<uint32_t> loading_;
  std::vector<uint32_t>* new_numbers_ = nullptr;
};
