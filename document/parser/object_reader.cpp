/*
 * Builds objects from the text at the parser's position by recursive descent. ReadValue reads one
 * word, and that word's kind selects the method that reads the rest; arrays and dictionaries call
 * ReadValue again with an inner context. All of them move the shared position_, so a method that
 * looks ahead in vain must put it back. A null result means that no object could be read there,
 * and the enclosing value decides whether to go on, stop or fail.
 */
#include <algorithm>
#include <utility>

#include "document/parser/syntax_parser.h"
#include "document/security/crypto_handler.h"
#include "document/syntax/char_class.h"
#include "document/syntax/names.h"

namespace {

// ReadValue still reads a value at level 64 and answers null at 65, which keeps hostile or broken
// nesting from exhausting the stack.
constexpr int kMaxLevel = 64;
constexpr size_t kRectSize = 4;

// Numbers are not recognised here and come out as None, so callers test is_number first.
ObjectKind KindOpenedBy(CQX_ByteStringView token) {
  if (token.starts_with('/'))
    return ObjectKind::Name;
  if (token == "<<")
    return ObjectKind::Dictionary;
  if (token == "[")
    return ObjectKind::Array;
  if (token == "(" || token == "<")
    return ObjectKind::String;
  if (token == "true" || token == "false")
    return ObjectKind::Boolean;
  return token == "null" ? ObjectKind::Null : ObjectKind::None;
}

// A word that opens no object where an array expects one, such as a number in exponent notation: readers keep it in
// its place as an element that is no number. Words that end an object or begin the next still end the array.
bool IsStrayWord(CQX_ByteStringView word) {
  constexpr std::string_view kFileWords[] = {"obj", "endobj", "stream",  "endstream",
                                             "R",   "xref",   "trailer", "startxref"};
  // The word "abc" passes. ">>" fails as a delimiter, "null" because it opens an object, and
  // "endobj" because it is in the list.
  return !word.empty() && !IsPdfDelimiter(word[0]) && KindOpenedBy(word) == ObjectKind::None &&
         std::ranges::none_of(kFileWords, [&](std::string_view file_word) { return word == file_word; });
}

}  // namespace

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadObject(VUZE_IndirectObjectStore* store, ObjectId owner,
                                                           const VUZE_ObjectReadOptions& options) {
  return ReadValue({.store = store, .owner = owner, .options = options});
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadRepairObject(VUZE_IndirectObjectStore* store) {
  return ReadValue({.store = store, .repairing = true});
}

// Tells the kind from the opening word and does not check that the value is complete. "12 0 R" is
// a Reference, while "12 0 obj" is a Number with the position left just after "12".
ObjectKind VUZE_SyntaxParser::ReadObjectKind() {
  const Word word = ReadWord();
  if (!word.is_number)
    return KindOpenedBy(word.text);
  return ReadReferenceTail() ? ObjectKind::Reference : ObjectKind::Number;
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadValue(const ReadContext& context) {
  if (context.level > kMaxLevel)
    return nullptr;
  const Word word = ReadWord();
  if (word.is_number)
    return ReadNumberOrReference(word.text, context);
  switch (KindOpenedBy(word.text)) {
    case ObjectKind::Name:
      return PDF_NewName(InternName(word.text));
    case ObjectKind::Dictionary:
      return ReadDictionaryOrStream(context);
    case ObjectKind::Array:
      return ReadArray(context);
    case ObjectKind::String:
      return ReadString(word.text == "<", context);
    case ObjectKind::Boolean:
      return PDF_NewBoolean(word.text == "true");
    case ObjectKind::Null:
      return PDF_NewNull();
    // In "/A >>" the value is missing. Stepping back over ">>" lets the loop in ReadDictionary
    // read it as the end of the dictionary; were it consumed here, that loop would run on into the
    // text that follows.
    default:
      // These close whatever is still open, so the enclosing values must see them too.
      if (word.text == ">>" || word.text == "endobj")
        position_ -= std::ssize(word.text);
      return nullptr;
  }
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadNumberOrReference(CQX_ByteStringView text,
                                                                      const ReadContext& context) {
  // Looking ahead ends the life of the token.
  char copy[kMaxWordLength];
  const CQX_ByteStringView number(copy, text.copy(copy, sizeof copy));
  // In "[1 2 3 R]" the tail after 1 is "2 3", which is no reference, so 1 becomes a number and the
  // position returns to just after it. The tail after 2 is "3 R", so the second element is a
  // reference to object 2, generation 3.
  if (const std::optional<uint32_t> generation = ReadReferenceTail())
    return PDF_NewReference(context.store, static_cast<uint32_t>(QxTextToInt(number)), *generation);
  return std::make_unique<VUZE_Number>(number);
}

// The word from `start` to where reading stands, when it is a stray word of an array.
std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadStrayWord(int64_t start) {
  const int64_t end = position_;
  position_ = start;
  const Word word = ReadWord();
  // Reading must end exactly where the failed value ended, which shows that the value consumed
  // this one word and nothing else. A nested array or dictionary that failed further on does not
  // match, nor does a ">>" that ReadValue has put back.
  if (!word.is_number && position_ == end && IsStrayWord(word.text))
    return std::make_unique<VUZE_Null>(CQX_ByteString(word.text));
  position_ = end;
  return nullptr;
}

// The generation, when the "0 R" of a reference follows; otherwise nothing is consumed.
std::optional<uint32_t> VUZE_SyntaxParser::ReadReferenceTail() {
  const int64_t start = position_;
  if (const Word word = ReadWord(); word.is_number) {
    // Converted before the next read, which may reuse the memory behind the word.
    const auto generation = static_cast<uint32_t>(QxTextToInt(word.text));
    if (ReadKeyword() == "R")
      return generation;
  }
  position_ = start;
  return std::nullopt;
}

// The token still has its slash. Without a cache, the name is simply decoded.
CQX_ByteString VUZE_SyntaxParser::InternName(CQX_ByteStringView token) {
  const CQX_ByteStringView name = token.substr(1);
  if (names_.empty())
    return PDF_NameDecode(name);
  size_t hash = 0;
  for (const uint8_t byte : name.Bytes()) {
    // A name with an escape bypasses the cache, because slots are compared with the text as
    // written and that differs from the decoded name.
    if (byte == '#')
      return PDF_NameDecode(name);
    // For "AB" this gives 65 * 31 + 66 = 2081. Overflow merely wraps, as the hash does no more
    // than choose a slot.
    hash = hash * 31 + byte;
  }
  // Each slot holds one name. Two names that share a slot replace each other, which costs a new
  // string but cannot give a wrong name, since the text is compared first.
  CQX_ByteString& cached = names_[hash % kNameCacheSize];
  if (cached != name)
    cached = CQX_ByteString(name);
  return cached;
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadString(bool hex, const ReadContext& context) {
  CQX_ByteString bytes = hex ? ReadHexStringBody() : ReadLiteralStringBody();
  // The key depends on the indirect object that holds the string, however deep the string lies,
  // hence the owner from the context.
  if (VUZE_CryptoHandler* crypto = crypt_.ForStrings(context.owner.number))
    crypto->DecryptStringInPlace(context.owner, bytes);
  return PDF_NewString(std::move(bytes), hex);
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadArray(const ReadContext& context) {
  auto array = PDF_NewArray();
  const ReadContext inner = context.Inner();
  for (;;) {
    SkipSpacesAndComments();
    // The bracket has to be taken before ReadValue, to which it is just a word that opens nothing.
    if (PeekByteAt(position_) == ']') {
      ++position_;
      return array;
    }
    const int64_t start = position_;
    std::unique_ptr<VUZE_Object> element = ReadValue(inner);
    if (!element)
      element = ReadStrayWord(start);
    if (!array->Add(std::move(element)))
      break;
  }
  // Reached when an element could not be added, so the closing bracket was not found. A strict
  // read rejects the array; otherwise the elements gathered so far are kept.
  if (context.IsStrict())
    return nullptr;
  return array;
}

bool VUZE_SyntaxParser::ReadEntry(VUZE_Dictionary& dictionary, CQX_ByteString key, const ReadContext& context) {
  std::unique_ptr<VUZE_Object> value = ReadValue(context.Inner());
  if (!value)
    return false;
  // Code that reads a rectangle can then count on four elements: "[10 20]" becomes "[10 20 0 0]".
  // Longer arrays stay as they are.
  if (VUZE_Array* array = value->AsArray(); array && key == "Rect") {
    while (array->size() < kRectSize)
      array->AddInteger(0);
  }
  dictionary.AddValue(std::move(key), std::move(value));
  return true;
}

std::unique_ptr<VUZE_Dictionary> VUZE_SyntaxParser::ReadDictionary(const ReadContext& context) {
  auto dictionary = PDF_NewDictionary();
  int64_t contents_position = 0;
  // Dictionaries that open where a key belongs; the repair scan passes over them.
  int64_t stray_depth = 0;
  for (;;) {
    const CQX_ByteStringView token = ReadKeyword();
    // Text that runs out before ">>" yields no dictionary, even if entries were read. An "endobj"
    // instead closes it and is put back for the caller.
    if (token.empty())
      return nullptr;
    if (token[0] == '/' && stray_depth == 0) {
      CQX_ByteString key = InternName(token);
      // Points just behind the key, where the value can be read again. It cannot be 0, since at
      // least the key comes before it, so 0 can stand for no such entry.
      if (key == "Contents")
        contents_position = position_;
      if (!ReadEntry(*dictionary, std::move(key), context) && context.IsStrict())
        return nullptr;
    } else if (token == ">>") {
      // In a strict read of "<< << /X 1 >> /A 2 >>", the inner "<<" raises the depth to 1, "/X" is
      // passed over, and the first ">>" lowers the depth to 0. "/A" is then read as a key and the
      // last ">>" ends the loop. A lenient read ignores the inner "<<" and ends at the first ">>".
      if (stray_depth-- == 0)
        break;
    } else if (token == "endobj") {
      position_ -= std::ssize(token);
      break;
    } else if (token == "<<" && context.IsStrict()) {
      ++stray_depth;
    }
  }
  PDF_CompleteSignatureType(*dictionary, context.owner.number, context.options.parent_dictionary);
  if (contents_position != 0)
    RestoreSignatureContents(*dictionary, contents_position, context);
  return dictionary;
}

// Only the whole dictionary shows whether its "Contents", decrypted like any string, was a signature.
void VUZE_SyntaxParser::RestoreSignatureContents(VUZE_Dictionary& dictionary, int64_t contents_position,
                                                 const ReadContext& context) {
  if (!crypt_.ForStrings(context.owner.number) || !ObjectCast<VUZE_String>(dictionary.GetElement("Contents")))
    return;
  // Loading another object from deep inside this one would multiply the depth of the stack.
  if (context.level > 0 && (dictionary.GetRefObjNum("Type") != 0 || dictionary.GetRefObjNum("FT") != 0))
    return;
  if (!PDF_IsSignatureDictionary(dictionary))
    return;

  // The caller goes on to look for "stream" directly after the dictionary, so the position must be
  // back there however this method returns.
  const SavedPosition saved(*this);
  position_ = contents_position;
  if (ReadObjectKind() != ObjectKind::String)
    return;
  // Finding the kind has moved the position past the start of the value.
  position_ = contents_position;
  // Read without an owner, the string keeps the bytes it has in the file.
  dictionary.SetAt("Contents", ReadObject(nullptr));
}

std::unique_ptr<VUZE_Object> VUZE_SyntaxParser::ReadDictionaryOrStream(const ReadContext& context) {
  std::unique_ptr<VUZE_Dictionary> dictionary = ReadDictionary(context);
  if (!dictionary || context.options.skip_stream_data)
    return dictionary;
  // If the next word is not "stream", it belongs to what follows, such as "endobj", and must be
  // left unread.
  const int64_t end = position_;
  if (ReadKeyword() == "stream")
    return ReadStreamBody(std::move(dictionary), context);
  position_ = end;
  return dictionary;
}
