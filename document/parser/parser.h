#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/io/stream.h"
#include "core/memory/release_ptr.h"
#include "document/document.h"
#include "document/parser/cross_ref_table.h"
#include "document/parser/load_settings.h"
#include "document/parser/syntax_parser.h"

class VUZE_CryptoHandler;
class VUZE_ObjectStreamRecord;
class VUZE_SecurityHandler;

enum class ParseResult {
  Success = 0,
  FileNotOpened = 1,
  FormatError = 2,
  // The standard security handler could not be set up: as a rule, the password is wrong.
  PasswordError = 3,
  NoSecurityHandler = 4,
  CertificateError = 5,
  OutOfMemory = 7,
};

// What opens an encrypted file. All empty means the empty password and the user's certificates.
struct ParserCredentials {
  CQX_ByteString password = {};
  // Used when the byte form is empty.
  CQX_WideString wide_password = {};
  // The 24 bytes that a recipient's envelope holds, in place of decrypting one.
  CQX_ByteString key_material = {};
};

// Opens a PDF file, repairing it where it must, and then supplies the objects of its document on demand. The file
// stays open, and must not change, until the parser is closed. The store's lock serialises all reads after start-up.
class VUZE_Parser final : public IPDF_DocParser {
 public:
  // Told by the content interpreter of a resource that is missing.
  using NotifyCallback = std::function<void(VUZE_Document& document, int object_number, int code)>;

  VUZE_Parser();
  ~VUZE_Parser() override;

  // These take effect with the next start.
  void SetCredentials(ParserCredentials credentials) { credentials_ = std::move(credentials); }
  VUZE_ParserLoadSettings& GetLoadSettings() { return settings_; }
  void SetNotifyCallback(NotifyCallback callback) { notify_ = std::move(callback); }

  // With `reparse`, the open document and its loaded objects are kept and attached to the new file, which must hold
  // them under the same numbers. After a failure, close the parser.
  [[nodiscard]] ParseResult StartParse(const QxWChar* path, bool reparse = false);
  [[nodiscard]] ParseResult StartParseInternal(ReleasePtr<IQX_FileRead> file, bool reparse = false);
  // The file is borrowed until the parser is closed.
  [[nodiscard]] ParseResult StartParseInternal(IQX_FileRead& file, bool reparse = false);
  // A kept document stays the parser's, for a reparse; until then it can read nothing more from the file.
  void CloseParser(bool keep_document = false);

  VUZE_Document* GetDocument() const { return document_.get(); }
  const NotifyCallback& GetNotifyCallback() const { return notify_; }
  const ParserCredentials& GetCredentials() const { return credentials_; }
  // Empty unless the file was opened by its path.
  const CQX_WideString& GetPath() const { return path_; }

  int GetFileVersion() const { return file_version_; }
  // Answers the version in force; one below 1.0 is ignored.
  int RaiseFileVersion(int version);
  VUZE_Dictionary* GetTrailer() const { return trailer_.get(); }
  const CrossRefTable& GetCrossRefTable() const { return table_; }
  uint32_t GetObjectGenNum(uint32_t number) const { return table_.Get(number).generation; }
  // The number after "startxref"; 0 after a repair.
  int64_t GetLastXRefOffset() const { return last_xref_offset_; }
  bool IsLinearized() const { return linearized_; }
  // Whether the objects were found by scanning the file.
  bool IsRebuilt() const { return rebuilt_; }
  // Whether a read of the file has failed, so that objects may be missing or cut short.
  bool HasReadFailed() const { return syntax_.HasReadFailed(); }

  VUZE_SecurityHandler* GetSecurityHandler() const { return security_handler_.get(); }
  const CryptPolicy& GetCryptPolicy() const { return syntax_.GetCryptPolicy(); }
  // The enveloped messages of a file encrypted for certificates.
  const std::vector<CQX_ByteString>& GetRecipients() const { return recipients_; }

  uint32_t GetRootObjNum() const override;
  uint32_t GetInfoObjNum() const override;
  uint32_t GetLastObjNum() const override;
  VUZE_Array* GetIDArray() override;
  VUZE_Dictionary* GetEncryptDict() const override { return encrypt_dict_; }
  uint32_t GetPermissions(bool check_revision) const override;
  bool IsOwner() const override;
  std::unique_ptr<VUZE_Object> ParseIndirectObject(VUZE_IndirectObjectStore* store, uint32_t number,
                                                   const VUZE_ObjectReadOptions& options) override;
  ObjectKind ParseIndirectKind(uint32_t number) override;
  bool IsFormStream(uint32_t number) override;
  void DeleteIndirectObjectEntry(uint32_t number) override;
  bool ReloadIndirectObject(VUZE_Stream& stream) override;

  // For the writer, which copies objects without building them and holds the store's lock throughout. None of these
  // includes a byte that is not the object's own, and each answers nothing for an object too damaged to be copied.

  // The text of an object that lies in an object stream. It lives until the next call on the parser.
  std::span<const uint8_t> ReadRawObject(uint32_t number);
  // Where an object that lies in the file begins and ends, header and "endobj" included.
  std::optional<RawObjectExtent> FindRawObject(uint32_t number);
  // Takes the next piece off the front of the extent. It lives until the next call on the parser; empty on failure.
  std::span<const uint8_t> ReadRawObjectChunk(RawObjectExtent& extent);

 private:
  VUZE_IndirectObjectStore& Store() { return document_->GetStore(); }

  ParseResult Start(IQX_FileRead& file, ReleasePtr<IQX_FileRead> owner, bool reparse);
  ParseResult Open(IQX_FileRead& file, bool reparse);
  bool ReadHeader(IQX_FileRead& file);
  bool CheckLinearized();
  std::optional<int64_t> FindLastXRefOffset();
  bool LoadCrossReference();
  ParseResult LoadDocument();
  bool HasPages() const;
  void NoteMetadataStorage();
  void DropObjectsReadAtStartUp();
  void DetachDocumentFromFile();

  ParseResult RebuildCrossReference();
  void UnpackObjectStream(uint32_t number, int64_t offset);
  void EnsureRoot(uint32_t scanned_catalog);
  bool IsUsableCatalog(uint32_t number);
  bool RecoverEntry(uint32_t number);

  ParseResult InitSecurity();
  ParseResult StartSecurityHandler();
  void CollectRecipients();
  void ReleaseSecurityHandler();

  // Moves the syntax parser past the header of an object that lies in the file.
  std::optional<ObjectId> SeekObject(uint32_t number);
  std::shared_ptr<VUZE_ObjectStreamRecord> GetObjectStreamRecord(uint32_t stream_number);

  ParserCredentials credentials_;
  VUZE_ParserLoadSettings settings_;
  NotifyCallback notify_;

  CQX_WideString path_;
  ReleasePtr<IQX_FileRead> owned_file_;
  ReleasePtr<IQX_FileRead> cached_file_;
  VUZE_SyntaxParser syntax_;

  int file_version_ = 0;
  int64_t last_xref_offset_ = 0;
  bool linearized_ = false;
  bool rebuilt_ = false;
  CrossRefTable table_;
  // What a scan of the file finds; made when the table first turns out to misplace an object.
  std::optional<CrossRefTable> scanned_table_;
  std::unique_ptr<VUZE_Dictionary> trailer_;
  // Null for a stream that cannot be unpacked.
  std::unordered_map<uint32_t, std::shared_ptr<VUZE_ObjectStreamRecord>> object_streams_;
  size_t object_stream_bytes_ = 0;
  // What the store has loaded since the table, or the security set-up, last changed during start-up.
  std::vector<uint32_t> read_at_start_up_;
  // The encryption dictionary and its parts, which must stay loaded for as long as the security handler lives.
  std::vector<uint32_t> read_for_security_;

  VUZE_Dictionary* encrypt_dict_ = nullptr;
  std::vector<CQX_ByteString> recipients_;
  std::unique_ptr<VUZE_SecurityHandler> security_handler_;
  std::unique_ptr<VUZE_CryptoHandler> crypto_handler_;

  std::unique_ptr<VUZE_Document> document_;
};
