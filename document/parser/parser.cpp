/*
 * Opens a PDF file and brings the parser into a state from which objects can be read. Start closes
 * what was open, and Open then finds the header, follows the cross-reference chain, sets up
 * security and loads the document. If the chain is unusable or leads to no pages, the table is
 * rebuilt. Closing undoes this, and can keep the document so that a later start attaches it to
 * another file.
 */
#include "document/parser/parser.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "core/io/file_stream.h"
#include "document/filters/filter_list.h"
#include "document/parser/cache_file_read.h"
#include "document/parser/cross_ref_loader.h"
#include "document/parser/repair_scan.h"
#include "document/security/crypto_handler.h"
#include "document/security/security_handler.h"
#include "document/syntax/char_class.h"

namespace {

constexpr CQX_ByteStringView kHeaderMark = "%PDF";
constexpr CQX_ByteStringView kEndOfFile = "%%EOF";
constexpr CQX_ByteStringView kStartXRef = "startxref";
constexpr int64_t kMaxHeaderOffset = 1024;
// "%PDF-1.7" and a line end.
constexpr int64_t kHeaderLength = 9;
constexpr int64_t kMajorVersionColumn = 5;
constexpr int64_t kMinorVersionColumn = 7;
constexpr int64_t kEndOfFileRange = 1024;
constexpr int64_t kStartXRefRange = 4096;
constexpr int64_t kMinLinearizedSize = 4096;

std::optional<int64_t> FindHeaderOffset(IQX_FileRead& file) {
  // Room for 1024 bytes and the four of the mark, so a mark that begins at offset 1024 is still
  // found.
  std::array<uint8_t, kMaxHeaderOffset + kHeaderMark.size()> start;
  const auto size = static_cast<size_t>(std::min(file.GetSize(), std::ssize(start)));
  if (!file.ReadBlock(start.data(), 0, size))
    return std::nullopt;
  const size_t offset = CQX_ByteStringView(start.data(), size).find(kHeaderMark);
  return offset != CQX_ByteStringView::npos ? std::optional<int64_t>(offset) : std::nullopt;
}

// The position of the final "%%EOF", or that after the last byte that is no white space.
int64_t FindEndOfContent(VUZE_SyntaxParser& syntax) {
  syntax.SetPosition(syntax.GetLength());
  // A marker before the last "startxref" ends an older revision; the newest has lost its own.
  if (syntax.SearchKeyword(kEndOfFile, /*forward=*/false, kEndOfFileRange) &&
      !syntax.SearchKeyword(kStartXRef, /*forward=*/true, kEndOfFileRange))
    return syntax.GetPosition();
  // Goes backwards in blocks of 1024 bytes. With a length of 3000, the first block is 1976 to
  // 3000; if it is all white space, the next is 952 to 1976. A block that cannot be read ends the
  // search with 0.
  for (int64_t end = syntax.GetLength(); end > 0;) {
    const int64_t start = std::max<int64_t>(end - kEndOfFileRange, 0);
    const std::span<const uint8_t> bytes = syntax.GetWindow().View(start, end - start);
    if (bytes.empty())
      break;
    for (; end > start; --end) {
      if (!IsPdfWhitespace(bytes[end - 1 - start]))
        return end;
    }
  }
  return 0;
}

bool IsCompression(const FilterEntry& filter) {
  return filter.kind == FilterKind::Flate || filter.kind == FilterKind::Lzw || filter.kind == FilterKind::RunLength;
}

}  // namespace

VUZE_Parser::VUZE_Parser() = default;

VUZE_Parser::~VUZE_Parser() {
  CloseParser();
}

ParseResult VUZE_Parser::StartParse(const QxWChar* path, bool reparse) {
  // The path may be this parser's own, which closing clears.
  CQX_WideString own_path = path;
  const ParseResult result = StartParseInternal(QxCreateFileRead(path), reparse);
  // Set after the start, because closing the previous file empties path_. It is also set when
  // parsing fails, as long as the file could be opened.
  if (result != ParseResult::FileNotOpened)
    path_ = std::move(own_path);
  return result;
}

ParseResult VUZE_Parser::StartParseInternal(ReleasePtr<IQX_FileRead> file, bool reparse) {
  // Returns before anything is closed, so a file that cannot be opened leaves the previous one in
  // place.
  if (!file)
    return ParseResult::FileNotOpened;
  // Taken beforehand, because the pointer is moved away in the call that also needs the file.
  IQX_FileRead& borrowed = *file;
  return Start(borrowed, std::move(file), reparse);
}

ParseResult VUZE_Parser::StartParseInternal(IQX_FileRead& file, bool reparse) {
  return Start(file, nullptr, reparse);
}

ParseResult VUZE_Parser::Start(IQX_FileRead& file, ReleasePtr<IQX_FileRead> owner, bool reparse) {
  const MemoryShortageWatch shortage;
  ParseResult result = ParseResult::OutOfMemory;
  try {
    CloseParser(reparse);
    // Must follow CloseParser, which releases owned_file_.
    owned_file_ = std::move(owner);
    if (settings_.read_cache_capacity != 0)
      cached_file_ = CQX_CacheFileRead::Create(file, settings_.read_cache_capacity);
    result = Open(cached_file_ ? *cached_file_ : file, reparse);
  } catch (const std::bad_alloc&) {
    result = ParseResult::OutOfMemory;
  }
  // The store records into read_at_start_up_ during start-up. It has to let go of the list after a
  // failure too, before the list is emptied, or later loads would go on filling it.
  if (document_)
    Store().SetNewNumberList(nullptr);
  read_at_start_up_ = {};
  // A shortage of memory during the start outweighs even a success, since objects may have been
  // lost on the way.
  return shortage.HasRunShort() ? ParseResult::OutOfMemory : result;
}

ParseResult VUZE_Parser::Open(IQX_FileRead& file, bool reparse) {
  if (!ReadHeader(file))
    return ParseResult::FormatError;
  linearized_ = CheckLinearized();
  // A document kept for a reparse is used again, with its loaded objects.
  if (!document_)
    document_ = std::make_unique<VUZE_Document>(this);
  Store().SetNewNumberList(&read_at_start_up_);

  ParseResult result = LoadCrossReference() ? LoadDocument() : ParseResult::FormatError;
  // A FormatError from either step leads to the repair. Other results, such as a wrong password,
  // are returned as they are, since scanning the file would not help.
  if (result == ParseResult::FormatError)
    result = RebuildCrossReference();
  if (result != ParseResult::Success)
    return result;
  NoteMetadataStorage();
  // Gives the streams of a kept document their data again, after DetachDocumentFromFile took away
  // their source.
  if (reparse)
    Store().ReloadFileStreams();
  return HasReadFailed() ? ParseResult::FormatError : ParseResult::Success;
}

bool VUZE_Parser::ReadHeader(IQX_FileRead& file) {
  const std::optional<int64_t> offset = FindHeaderOffset(file);
  if (!offset)
    return false;
  // Positions count from the header mark from here on, so bytes in front of it do not shift the
  // version columns.
  syntax_.Attach(file, *offset, settings_);
  if (syntax_.GetLength() < kHeaderLength)
    return false;
  const int major = syntax_.PeekByteAt(kMajorVersionColumn);
  const int minor = syntax_.PeekByteAt(kMinorVersionColumn);
  // "%PDF-1.7" gives 10 * 1 + 7 = 17. If the minor column holds no digit, the result is 10.
  if (IsAsciiDigit(major))
    file_version_ = 10 * (major - '0') + (IsAsciiDigit(minor) ? minor - '0' : 0);
  return true;
}

// ISO 32000-1, F.2.2.
bool VUZE_Parser::CheckLinearized() {
  const int64_t file_size = syntax_.GetWindow().GetFile()->GetSize();
  syntax_.SetPosition(kHeaderLength);
  if (file_size < kMinLinearizedSize || !syntax_.ReadObjectHeader())
    return false;
  // An update appended to the file makes it longer than "L" says, and it then no longer counts as
  // linearized.
  const auto first = ObjectCast<VUZE_Dictionary>(syntax_.ReadObject(nullptr, {}, {.skip_stream_data = true}));
  return first && first->GetInteger("Linearized") == 1 && first->GetInteger64("L") == file_size &&
         std::ranges::all_of(std::array{"H", "O", "E", "N", "T"},
                             [&](const char* key) { return first->KeyExist(key); });
}

std::optional<int64_t> VUZE_Parser::FindLastXRefOffset() {
  const int64_t end = FindEndOfContent(syntax_);
  syntax_.SetPosition(end);
  // Searching back from the end of the content finds the newest section first.
  if (!syntax_.SearchKeyword(kStartXRef, /*forward=*/false, kStartXRefRange))
    return std::nullopt;
  // Passes over "startxref" itself, so that the number behind it is read next. A negative number
  // becomes 0.
  syntax_.ReadWord();
  const int64_t offset = std::max<int64_t>(syntax_.ReadInteger64(), 0);
  // Objects after this section's own end are an update that has lost its cross-reference data.
  if (syntax_.SearchKeyword(kEndOfFile, /*forward=*/true, kEndOfFileRange) &&
      FindObjectHeadersInRange(syntax_, syntax_.GetPosition() + std::ssize(kEndOfFile), end))
    return std::nullopt;
  return offset;
}

bool VUZE_Parser::LoadCrossReference() {
  const std::optional<int64_t> offset = FindLastXRefOffset();
  std::optional<LoadedCrossRef> loaded = offset ? PDF_LoadCrossRefChain(syntax_, Store(), *offset) : std::nullopt;
  if (!loaded)
    return false;
  // The members change only once the whole chain has loaded, so a failed attempt leaves no partial
  // table or trailer for the repair.
  last_xref_offset_ = *offset;
  table_ = std::move(loaded->table);
  trailer_ = std::move(loaded->trailer);
  if (loaded->uses_streams)
    RaiseFileVersion(kPdfVersion15);
  return true;
}

ParseResult VUZE_Parser::LoadDocument() {
  // Security comes first, because strings are decrypted while objects are parsed.
  if (const ParseResult result = InitSecurity(); result != ParseResult::Success)
    return result;
  document_->LoadDoc();
  // A table that loads but leads to no pages is reported as a format error, which makes Open try a
  // repair.
  return HasPages() ? ParseResult::Success : ParseResult::FormatError;
}

bool VUZE_Parser::HasPages() const {
  return document_->GetRoot() && document_->GetPageCount() > 0;
}

void VUZE_Parser::NoteMetadataStorage() {
  if (security_handler_ && security_handler_->IsMetadataEncrypted())
    return;
  // The root is used without a test here, so this may run only after the document has loaded;
  // HasPages checks the root for that.
  const uint32_t number = document_->GetRoot()->GetRefObjNum("Metadata");
  CryptPolicy policy = syntax_.GetCryptPolicy();
  policy.SetPlainMetadata(number);
  // Set before the metadata object is read, so that the new policy already applies to it.
  syntax_.SetCryptPolicy(policy);

  const auto dictionary =
      ObjectCast<VUZE_Dictionary>(ParseIndirectObject(&Store(), number, {.skip_stream_data = true}));
  const std::optional<FilterList> filters = dictionary ? PDF_GetFilterList(*dictionary) : std::nullopt;
  document_->SetMetadataCompressed(filters && std::ranges::any_of(*filters, IsCompression));
}

void VUZE_Parser::CloseParser(bool keep_document) {
  if (!keep_document)
    document_.reset();
  // The order matters from here on: the kept streams are detached while the file is still there,
  // then the syntax parser goes, then the cache, and last the file on which the cache rests.
  // Credentials, settings and the callback stay for the next start.
  if (document_)
    DetachDocumentFromFile();
  ReleaseSecurityHandler();
  syntax_ = {};
  cached_file_.reset();
  owned_file_.reset();
  path_.Empty();
  last_xref_offset_ = 0;
  linearized_ = false;
  rebuilt_ = false;
  table_ = {};
  scanned_table_.reset();
  trailer_.reset();
  object_streams_.clear();
  object_stream_bytes_ = 0;
}

void VUZE_Parser::DetachDocumentFromFile() {
  for (const uint32_t number : Store().GetLoadedNumbers()) {
    auto* stream = ObjectCast<VUZE_Stream>(Store().FindLoadedObject(number));
    // The stream keeps its raw size but no longer has a file to read from, since that file is
    // about to be released. Streams whose data is in memory are left alone.
    if (stream && stream->IsInSourceFile())
      stream->SetFileSource({.size = stream->GetRawSize()});
  }
}

int VUZE_Parser::RaiseFileVersion(int version) {
  // From 14, a call with 15 gives 15, and one with 13 leaves 14.
  if (version >= kPdfVersion10)
    file_version_ = std::max(file_version_, version);
  return file_version_;
}

uint32_t VUZE_Parser::GetRootObjNum() const {
  return trailer_ ? trailer_->GetRefObjNum("Root") : 0;
}

uint32_t VUZE_Parser::GetInfoObjNum() const {
  return trailer_ ? trailer_->GetRefObjNum("Info") : 0;
}

uint32_t VUZE_Parser::GetLastObjNum() const {
  // Ten entries give 9 as the last number. The minimum of 1 keeps an empty table from wrapping
  // around and gives 0.
  return std::max<uint32_t>(table_.size(), 1) - 1;
}

VUZE_Array* VUZE_Parser::GetIDArray() {
  if (!trailer_)
    return nullptr;
  // An indirect array is put into the trailer in place of its reference, so later calls find it
  // there directly.
  if (const uint32_t number = trailer_->GetRefObjNum("ID"))
    trailer_->SetAt("ID", ParseIndirectObject(&Store(), number, {}));
  return ObjectCast<VUZE_Array>(trailer_->GetElement("ID"));
}
