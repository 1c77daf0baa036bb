#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/io/stream.h"
#include "document/objects/objects.h"
#include "document/parser/file_window.h"
#include "document/parser/load_settings.h"
#include "document/security/crypt_policy.h"

// The bytes of an indirect object in the file.
struct RawObjectExtent {
  int64_t start = 0;
  int64_t end = 0;
  // An object stream or cross-reference stream, which describes the old file and has no place in a new one.
  bool is_file_structure = false;
};

// Reads tokens and objects from a file or from memory. Positions count from the file's header. Not safe for
// concurrent use.
class VUZE_SyntaxParser : public CQX_Object {
 public:
  // A token, which lives until the next call on the parser. It is empty at the end of the data.
  struct Word {
    CQX_ByteStringView text;
    // Whether all its bytes are of the numeric class.
    bool is_number = false;
  };

  // Restores the position at the end of a scope.
  class [[nodiscard]] SavedPosition {
   public:
    explicit SavedPosition(VUZE_SyntaxParser& parser) : parser_(parser), position_(parser.position_) {}
    ~SavedPosition() { parser_.position_ = position_; }
    SavedPosition(const SavedPosition&) = delete;
    SavedPosition& operator=(const SavedPosition&) = delete;

   private:
    VUZE_SyntaxParser& parser_;
    const int64_t position_;
  };

  VUZE_SyntaxParser() = default;
  // The data is borrowed.
  explicit VUZE_SyntaxParser(std::span<const uint8_t> data) : window_(data) {}
  // Starts afresh on a borrowed file.
  void Attach(IQX_FileRead& file, int64_t header_offset, const VUZE_ParserLoadSettings& limits);

  int64_t GetPosition() const { return position_; }
  void SetPosition(int64_t position) { position_ = position; }
  int64_t GetLength() const { return window_.GetLength(); }
  FileWindow& GetWindow() { return window_; }
  bool HasReadFailed() const { return window_.HasFailed(); }
  const CryptPolicy& GetCryptPolicy() const { return crypt_; }
  void SetCryptPolicy(const CryptPolicy& policy) { crypt_ = policy; }

  // Both answer -1 where there is no byte.
  int PeekByteAt(int64_t position) { return window_.ByteAt(position); }
  int ReadNextByte() {
    const int byte = PeekByteAt(position_);
    position_ += byte >= 0;
    return byte;
  }

  // Keeps the first 256 bytes of a longer token, but for a name, which it keeps whole.
  Word ReadWord();
  CQX_ByteStringView ReadKeyword() { return ReadWord().text; }
  // 0 for a token that is no number.
  int64_t ReadInteger64();
  void SkipSpacesAndComments();
  void SkipLineEnd();
  // Moves past the string when the token just read opens one; false when it is not closed.
  bool SkipStringOpenedBy(CQX_ByteStringView token);

  // Moves to the start of the nearest match that begins a word and lies within `limit` bytes before or after the
  // position. The limit is at most a few thousand.
  [[nodiscard]] bool SearchKeyword(CQX_ByteStringView keyword, bool forward, int64_t limit);

  // Reads "number generation obj"; the position is undefined when that is not there.
  std::optional<ObjectId> ReadObjectHeader();
  // The next value, or null. References point into `store`, which may be null.
  std::unique_ptr<VUZE_Object> ReadObject(VUZE_IndirectObjectStore* store, ObjectId owner = {},
                                          const VUZE_ObjectReadOptions& options = {});
  // For the repair scan: refuses unclosed arrays and keys without a value, follows no reference, and leaves stream
  // data in the file.
  std::unique_ptr<VUZE_Object> ReadRepairObject(VUZE_IndirectObjectStore* store);
  // The kind of the next value, told by its first tokens.
  ObjectKind ReadObjectKind();
  // Reads a stream's dictionary anew and points the stream at its data. The position is after the object's header.
  bool ReloadStream(VUZE_IndirectObjectStore& store, ObjectId owner, VUZE_Stream& stream);

  // Moves past the next value without building it; false when it is cut short.
  [[nodiscard]] bool SkipValue();
  // From after an object's header to after its "endobj", skipping stream data by its length. Nothing for an object
  // that is not well formed. The extent's start is left to the caller.
  std::optional<RawObjectExtent> SkipObjectBody(VUZE_IndirectObjectStore& store);

 private:
  struct ReadContext {
    VUZE_IndirectObjectStore* store = nullptr;
    ObjectId owner = {};
    VUZE_ObjectReadOptions options = {};
    bool repairing = false;
    int level = 0;

    ReadContext Inner() const { return {store, owner, {}, repairing, level + 1}; }
    // The repair scan is strict about the outermost value only.
    bool IsStrict() const { return repairing && level == 0; }
  };

  struct StreamExtent {
    int64_t start = 0;
    int64_t length = 0;
    // The declared length, or the line end before the data, was wrong.
    bool repaired = false;
  };

  // Remembers the last search for a keyword, so that a run of damaged streams does not scan the same bytes again.
  struct KeywordSearch {
    int64_t from = INT64_MAX;
    std::optional<int64_t> found;
  };

  static constexpr size_t kMaxWordLength = 256;
  static constexpr size_t kNameCacheSize = 512;

  Word ReadLongWord(Word start);
  std::optional<RawObjectExtent> SkipStreamObject(VUZE_IndirectObjectStore& store);
  std::optional<int64_t> FindClosingKeyword(CQX_ByteStringView keyword, int64_t from, KeywordSearch& last);

  std::unique_ptr<VUZE_Object> ReadValue(const ReadContext& context);
  std::unique_ptr<VUZE_Object> ReadNumberOrReference(CQX_ByteStringView text, const ReadContext& context);
  std::unique_ptr<VUZE_Object> ReadStrayWord(int64_t start);
  std::optional<uint32_t> ReadReferenceTail();
  std::unique_ptr<VUZE_Object> ReadString(bool hex, const ReadContext& context);
  CQX_ByteString ReadLiteralStringBody() { return ReadStringBody(/*hex=*/false); }
  CQX_ByteString ReadHexStringBody() { return ReadStringBody(/*hex=*/true); }
  CQX_ByteString ReadStringBody(bool hex);
  template <class EmitByte>
  bool ScanString(bool hex, EmitByte emit);
  std::unique_ptr<VUZE_Object> ReadArray(const ReadContext& context);
  std::unique_ptr<VUZE_Dictionary> ReadDictionary(const ReadContext& context);
  std::unique_ptr<VUZE_Object> ReadDictionaryOrStream(const ReadContext& context);
  bool ReadEntry(VUZE_Dictionary& dictionary, CQX_ByteString key, const ReadContext& context);
  void RestoreSignatureContents(VUZE_Dictionary& dictionary, int64_t contents_position, const ReadContext& context);
  CQX_ByteString InternName(CQX_ByteStringView token);

  std::unique_ptr<VUZE_Stream> ReadStreamBody(std::unique_ptr<VUZE_Dictionary> dictionary, const ReadContext& context);
  static int64_t ResolveStreamLength(const VUZE_Dictionary& dictionary, const ReadContext& context);
  std::optional<StreamExtent> MeasureStream(VUZE_Dictionary& dictionary, const ReadContext& context);
  bool SkipEndOfStream(int64_t data_end);
  std::optional<HeapBytes> ReadStreamData(const StreamExtent& extent, VUZE_CryptoHandler* crypto, ObjectId owner);
  std::optional<int64_t> SearchStreamLength(int64_t start, int64_t declared_length);
  bool StaysInFile(int64_t length, const ReadContext& context) const;
  StreamFileRange RangeOf(const StreamExtent& extent, const VUZE_Dictionary& dictionary, ObjectId owner) const;

  FileWindow window_;
  int64_t position_ = 0;
  VUZE_ParserLoadSettings limits_;
  CryptPolicy crypt_;
  uint64_t in_memory_total_ = 0;
  KeywordSearch last_endstream_;
  KeywordSearch last_endobj_;
  int64_t string_bytes_scanned_ = 0;
  bool strings_run_away_ = false;
  CQX_ByteString long_word_;
  // Recent names by hash. Files repeat a few names endlessly, and sharing them saves most allocations.
  std::vector<CQX_ByteString> names_;
};

// Whether the dictionary is that of an object stream or a cross-reference stream.
bool PDF_IsFileStructureStream(const VUZE_Dictionary& dictionary);

// Gives a stream's dictionary the entries of `reread`. It keeps its own "ColorSpace" and its "Resources" object, to
// which cached resources point.
void PDF_MergeStreamDictionary(VUZE_Dictionary& current, VUZE_Dictionary& reread);
