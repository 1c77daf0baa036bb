#pragma once

#include <cstdint>
#include <memory>

#include "document/objects/object.h"

struct VUZE_ObjectReadOptions {
  // The dictionary that holds the reference being followed, by which a signature value without "Type" is known.
  const VUZE_Dictionary* parent_dictionary = nullptr;
  // Answers a stream's dictionary in place of the stream.
  bool skip_stream_data = false;
};

// What a document and its store need of the file they come from.
class IPDF_DocParser : public CQX_Object {
 public:
  virtual ~IPDF_DocParser() = default;

  // 0 when the trailer has no such reference.
  virtual uint32_t GetRootObjNum() const = 0;
  virtual uint32_t GetInfoObjNum() const = 0;
  virtual uint32_t GetLastObjNum() const = 0;
  virtual VUZE_Array* GetIDArray() = 0;
  virtual VUZE_Dictionary* GetEncryptDict() const = 0;
  // The bits of ISO 32000-1, table 22. They are reported, never enforced.
  virtual uint32_t GetPermissions(bool check_revision) const = 0;
  virtual bool IsOwner() const = 0;

  // A new object without a number, whose references point into `store`; null when it cannot be read.
  virtual std::unique_ptr<VUZE_Object> ParseIndirectObject(VUZE_IndirectObjectStore* store, uint32_t number,
                                                           const VUZE_ObjectReadOptions& options) = 0;
  // Reads no further than it must to tell the kind, so a stream counts as a dictionary.
  virtual ObjectKind ParseIndirectKind(uint32_t number) = 0;
  // Reads no stream data.
  virtual bool IsFormStream(uint32_t number) = 0;
  virtual void DeleteIndirectObjectEntry(uint32_t number) = 0;
  // Points a stream at its data in the file as it is now. The stream is destroyed when the file has it no longer.
  virtual bool ReloadIndirectObject(VUZE_Stream& stream) = 0;
};
