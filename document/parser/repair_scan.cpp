/*
 * Rebuilds a cross-reference table and a trailer by reading the file token by token from its
 * start. Step looks for object headers and trailers; objects go into the table at once, while
 * trailers are set aside until the pass is over, since only the full table shows whether the root
 * they name exists. After "%%EOF" has been seen, a junk token ends the scan. Helpers that look
 * back over text move the shared position, so their callers set it again.
 */
#include "document/parser/repair_scan.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "document/syntax/char_class.h"

namespace {

constexpr CQX_ByteStringView kEndOfFile = "%%EOF";
constexpr CQX_ByteStringView kDigits = "0123456789";
// How many times the file's length may be spent on reading damaged objects a second time.
constexpr int64_t kMaxRescans = 8;

// Follows the last two tokens to tell where "number generation obj" began.
class HeaderFinder {
 public:
  // `end` is the position after the token.
  std::optional<int64_t> Accept(CQX_ByteStringView token, int64_t end) {
    // With "endobj12 0 obj" where "endobj12" ends at 108, the first token sets generation_ to 106,
    // "0" passes that on to number_, and "obj" returns 106. number_ must take the old generation_
    // before the next line overwrites it.
    const std::optional<int64_t> header = token == "obj" ? number_ : std::nullopt;
    // npos + 1 is 0. The number may touch the word before it, as in "endobj12 0 obj".
    const size_t digits = token.size() - (token.find_last_not_of(kDigits) + 1);
    number_ = digits != 0 && digits == token.size() ? generation_ : std::nullopt;
    generation_ = digits != 0 ? std::optional(end - static_cast<int64_t>(digits)) : std::nullopt;
    return header;
  }

 private:
  std::optional<int64_t> number_;
  std::optional<int64_t> generation_;
};

// Good for one run, as Run moves the result out.
class RepairScan {
 public:
  RepairScan(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store)
      : syntax_(syntax), store_(store), rescan_budget_(kMaxRescans * syntax.GetLength()) {}

  RepairScanResult Run() {
    syntax_.SetPosition(0);
    while (Step()) {
    }
    for (Trailer& trailer : trailers_)
      ApplyTrailer(trailer);
    if (!result_.trailer)
      MakeUpTrailer();
    return std::move(result_);
  }

 private:
  struct Trailer {
    std::unique_ptr<VUZE_Dictionary> dictionary;
    bool is_stream;
  };

  // False when the scan is over.
  bool Step() {
    SkipToToken();
    const CQX_ByteStringView token = syntax_.ReadKeyword();
    // An empty token means that nothing more can be read. Junk such as 1.2.3 counts only after an
    // end-of-file marker, so damage in the middle of a file does not stop the scan.
    if (token.empty() || (end_of_file_seen_ && PDF_IsJunkToken(token)))
      return false;
    if (const std::optional<int64_t> header = headers_.Accept(token, syntax_.GetPosition()))
      return ParseIndirectObjectForRepair(*header);
    return !token.ends_with("trailer") || ReadTrailer();
  }

  // ReadKeyword would pass "%%EOF" silently as a comment, so comments are skipped here by hand.
  // Behind the marker only its five characters are passed, which lets an object that follows on
  // the same line be found.
  void SkipToToken() {
    for (;;) {
      const int64_t position = syntax_.GetPosition();
      const CQX_ByteStringView text = syntax_.GetWindow().View(position, kEndOfFile.size());
      if (text.starts_with(kEndOfFile)) {
        end_of_file_seen_ = true;
        syntax_.SetPosition(position + std::ssize(kEndOfFile));
      } else if (text.starts_with('%')) {
        syntax_.SkipLineEnd();
      } else if (!text.empty() && IsPdfWhitespace(text[0])) {
        syntax_.SetPosition(position + 1);
      } else {
        return;
      }
    }
  }

  bool ParseIndirectObjectForRepair(int64_t offset) {
    const int64_t body = syntax_.GetPosition();
    syntax_.SetPosition(offset);
    // HeaderFinder knows only where the header begins, so it is read again for its numbers. A
    // number that is out of range, or 0, is passed over, and the scan goes on behind "obj".
    const std::optional<ObjectId> id = syntax_.ReadObjectHeader();
    syntax_.SetPosition(body);
    if (!id || id->number == 0)
      return true;

    const std::unique_ptr<VUZE_Object> object = syntax_.ReadRepairObject(&store_);
    const int64_t end = syntax_.GetPosition();
    // Tested before the table is touched, so that junk cannot replace an entry already found.
    if (object && HoldsJunk(body, end))
      return false;
    // A readable object replaces an earlier one of the same number. An unreadable one is listed
    // only if the number has no entry yet, so a damaged copy does not hide a good one.
    if (object || result_.table.Get(id->number).type == XRefEntryType::Free)
      result_.table.Set(id->number, XRefEntry::InFile(offset, id->generation));
    if (object)
      Classify(*object, id->number, offset);

    // HoldsJunk may have left the position anywhere in the object.
    syntax_.SetPosition(end);
    if (object && object->Is<VUZE_Stream>())
      return true;
    if (!object || syntax_.ReadKeyword() != "endobj")
      ResumeAfterDamage(body, end);
    return true;
  }

  // A damaged value may have swallowed the objects after it.
  void ResumeAfterDamage(int64_t start, int64_t end) {
    // In a file of 1000 bytes the budget is 8000: eight damaged values of 1000 bytes each are read
    // again from their start, the ninth is skipped. This bounds the work on a file full of
    // unclosed values.
    rescan_budget_ -= end - start;
    syntax_.SetPosition(rescan_budget_ >= 0 ? start : end);
  }

  void Classify(const VUZE_Object& object, uint32_t number, int64_t offset) {
    if (!object.Is<VUZE_Dictionary>() && !object.Is<VUZE_Stream>())
      return;
    const VUZE_Dictionary& dictionary = *object.GetDict();
    const auto* type = ObjectCast<VUZE_Name>(dictionary.GetElement("Type"));
    // A dictionary without a Type that has these three keys is taken for the encryption
    // dictionary. Its number is used only if the trailer has to be made up.
    if (!type) {
      if (dictionary.KeyExist("Filter") && dictionary.KeyExist("O") && dictionary.KeyExist("U"))
        encrypt_dict_ = number;
    } else if (object.Is<VUZE_Dictionary>()) {
      if (type->GetBytes() == "Catalog")
        result_.catalog = number;
    } else if (type->GetBytes() == "ObjStm") {
      result_.object_streams.push_back({number, offset});
    } else if (type->GetBytes() == "XRef") {
      // Cloned because the object itself is gone once the scan moves on.
      trailers_.push_back({CloneObject(dictionary), /*is_stream=*/true});
    }
  }

  bool ReadTrailer() {
    const int64_t start = syntax_.GetPosition();
    auto dictionary = ObjectCast<VUZE_Dictionary>(syntax_.ReadObject(&store_, {}, {.skip_stream_data = true}));
    const int64_t end = syntax_.GetPosition();
    if (dictionary && HoldsJunk(start, end))
      return false;
    if (dictionary)
      trailers_.push_back({std::move(dictionary), /*is_stream=*/false});
    syntax_.SetPosition(end);
    if (syntax_.ReadKeyword() != "startxref")
      ResumeAfterDamage(start, end);
    return true;
  }

  bool HoldsJunk(int64_t start, int64_t end) {
    if (!end_of_file_seen_)
      return false;
    // Strings are skipped as a whole, so that text like 1.2.3 inside one is not taken for junk.
    // The walk stops at "stream", as binary data may contain such a token by chance.
    for (syntax_.SetPosition(start); syntax_.GetPosition() < end;) {
      const CQX_ByteStringView token = syntax_.ReadKeyword();
      if (token.empty() || token == "stream")
        break;
      if (PDF_IsJunkToken(token))
        return true;
      syntax_.SkipStringOpenedBy(token);
    }
    return false;
  }

  bool NamesExistingRoot(const VUZE_Dictionary& trailer) const {
    const uint32_t root = trailer.GetRefObjNum("Root");
    // With object streams about, a root that is not in the table may still be a member of one, as
    // those are unpacked only later.
    return root != 0 && (result_.table.Get(root).type != XRefEntryType::Free || !result_.object_streams.empty());
  }

  void ApplyTrailer(Trailer& trailer) {
    const VUZE_Dictionary& dictionary = *trailer.dictionary;
    // A cross-reference stream with a usable root replaces all that was gathered before, and one
    // without is ignored. The first plain trailer is taken as it is; a later one adds its entries
    // unless it names a root that does not exist. A later trailer with only an Info entry thus
    // leaves the Root in place.
    if (trailer.is_stream ? NamesExistingRoot(dictionary) : !result_.trailer) {
      result_.trailer = std::move(trailer.dictionary);
    } else if (!trailer.is_stream && (!dictionary.KeyExist("Root") || NamesExistingRoot(dictionary))) {
      for (const auto& [key, value] : dictionary)
        result_.trailer->AddValue(key, value->Clone());
    }
  }

  void MakeUpTrailer() {
    result_.trailer = PDF_NewDictionary();
    // The number is still 0 if no catalog was found in the file itself; EnsureRoot then searches
    // the object streams.
    result_.trailer->SetAtReference("Root", store_, result_.catalog);
    result_.trailer->SetAtInteger64("Size", result_.table.size());
    // Without it an encrypted file would open, and be saved, as gibberish.
    if (encrypt_dict_ != 0)
      result_.trailer->SetAtReference("Encrypt", store_, encrypt_dict_);
  }

  VUZE_SyntaxParser& syntax_;
  VUZE_IndirectObjectStore& store_;
  HeaderFinder headers_;
  bool end_of_file_seen_ = false;
  int64_t rescan_budget_;
  std::vector<Trailer> trailers_;
  uint32_t encrypt_dict_ = 0;
  RepairScanResult result_;
};

}  // namespace

RepairScanResult PDF_ScanForObjects(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store) {
  const VUZE_SyntaxParser::SavedPosition saved(syntax);
  return RepairScan(syntax, store).Run();
}

bool FindObjectHeadersInRange(VUZE_SyntaxParser& syntax, int64_t start, int64_t end) {
  const VUZE_SyntaxParser::SavedPosition saved(syntax);
  HeaderFinder headers;
  // A header counts only if its number is read at or after start. One whose number lies before the
  // range is not reported.
  for (syntax.SetPosition(start); syntax.GetPosition() < end;) {
    const CQX_ByteStringView token = syntax.ReadKeyword();
    if (token.empty())
      break;
    if (headers.Accept(token, syntax.GetPosition()))
      return true;
  }
  return false;
}

bool PDF_IsJunkToken(CQX_ByteStringView token) {
  // 1.2.3 is junk with its two points, while 12 and 1.2 are ordinary numbers.
  const bool digits_and_points = std::ranges::all_of(token, [](char c) { return IsAsciiDigit(c) || c == '.'; });
  return token.empty() || (digits_and_points && std::ranges::count(token, '.') >= 2);
}
