#pragma once

#include <memory>
#include <optional>

#include "document/writer/reachability.h"
#include "document/writer/xref_writing.h"

namespace writer {

struct WriteOptions {
  bool object_streams = false;
  bool compress_metadata = true;
  bool reachable_only = false;
};

// One write of a document, from the header to "%%EOF". The caller holds the store's lock.
class FileWriter {
 public:
  FileWriter(VUZE_Document& document, const FileSecurity& security, const WriteOptions& options,
             IQX_StreamWrite& target);

  [[nodiscard]] bool Write();

 private:
  std::unique_ptr<VUZE_Dictionary> MakeTrailer();
  int ChooseVersion();
  void WriteHeader();
  void WriteObjects();
  void WriteOldObjects();
  void WriteNewObjects();
  bool IsWanted(uint32_t number) const;
  void WriteOldIndirectObject(uint32_t number, const XRefEntry& entry);
  bool CopyFromFile(uint32_t number);
  bool CopyFromObjectStream(uint32_t number);
  void WriteNewObject(uint32_t number, const VUZE_Object& object);
  bool TryAddToObjectStream(uint32_t number, const VUZE_Object& object);
  void NoteOffset(uint32_t number);
  void WriteTrailer(std::unique_ptr<VUZE_Dictionary> trailer);

  VUZE_Document& document_;
  VUZE_IndirectObjectStore& store_;
  VUZE_Parser* const parser_;
  const FileSecurity& security_;
  FileOutput output_;
  ObjectWriter objects_;
  // Where each object went; its size hands out the numbers of the writer's own objects.
  CrossRefTable written_;
  uint32_t encrypt_dict_number_;
  std::optional<VUZE_XRefStream> xref_stream_;
  std::optional<ReachableObjects> reachable_;
};

}  // namespace writer
