#pragma once

#include <cstdint>

#include "core/io/stream.h"
#include "document/document.h"

// Saves a document as a complete new file, under the encryption of the file it came from. Objects that nothing has
// changed are copied as they are stored. The writer never owns the document.
class VUZE_Creator : public CQX_Object {
 public:
  // A flag of Create: object streams and a cross-reference stream in place of the table.
  static constexpr uint32_t kObjectStreams = 8;

  explicit VUZE_Creator(VUZE_Document* document) : document_(document) {}

  // With false, streams of "Type" "Metadata" that are written anew are not compressed.
  void SetCompressMetadata(bool compress) { compress_metadata_ = compress; }
  // Writes only the objects that can be reached from the trailer, under their numbers. Redaction needs it: otherwise
  // whatever an edit has merely unlinked stays in the file.
  void SetReachableOnly(bool reachable_only) { reachable_only_ = reachable_only; }
  // Raises the document's version. False for a version that does not exist or lies below the current one.
  bool SetFileVersion(int version);

  // Both refuse a document that may be incomplete, because a read failed or memory ran short. The first also refuses
  // the path of the document's own file, and a failure leaves its target as it was.
  [[nodiscard]] bool Create(const QxWChar* path, uint32_t flags = 0);
  [[nodiscard]] bool Create(IQX_StreamWrite& target, uint32_t flags = 0);

 private:
  VUZE_Document* const document_;
  bool compress_metadata_ = true;
  bool reachable_only_ = false;
};
