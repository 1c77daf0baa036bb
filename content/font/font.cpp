/*
 * Builds the font object that fits a font dictionary and supplies what the kinds of font share:
 * loading the descriptor and the embedded program, fallback metrics, and conversion between bytes,
 * codes and Unicode text. FromDict picks the class through NewFont and then calls its Load.
 * Decoding runs from GetNextCode through the ToUnicode map to the encoding; the way back goes
 * through CodeForUnicode and AppendCode. The map is read on first use, under the same mutex that
 * guards the filling in of metrics.
 */
#include "content/font/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/font/cid_font.h"
#include "content/font/cmap/map_stream.h"
#include "content/font/cmap/to_unicode_map.h"
#include "content/font/face/freetype.h"
#include "content/font/font_registry.h"
#include "content/font/simple_font.h"
#include "content/font/truetype_font.h"
#include "content/font/type1_font.h"
#include "content/font/type3_font.h"
#include "core/text/code_point.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"

namespace {

// 宋体, 楷体, 黑体, 仿宋 and 新宋 in GBK.
constexpr std::array<std::string_view, 5> kChineseFaces = {"\xCB\xCE\xCC\xE5", "\xBF\xAC\xCC\xE5", "\xBA\xDA\xCC\xE5",
                                                           "\xB7\xC2\xCB\xCE", "\xD0\xC2\xCB\xCE"};

// Old Chinese producers show GBK text with what they declare to be a simple TrueType font.
bool HasGbkCodes(const VUZE_Dictionary& dict) {
  // Four bytes make two GBK characters, so whatever follows the face name does not matter.
  if (std::ranges::find(kChineseFaces, dict.GetStringView("BaseFont").substr(0, 4)) == kChineseFaces.end())
    return false;
  const VUZE_Dictionary* descriptor = dict.GetDict("FontDescriptor");
  if (descriptor && descriptor->KeyExist("FontFile2") && !dict.KeyExist("CIDToGIDMap"))
    return false;
  return dict.GetStringView("Encoding") != "WinAnsiEncoding" ||
         (descriptor && (descriptor->GetInteger("Flags") & font_flag::kSymbolic));
}

// The GBK test has to come before the plain TrueType case, which would otherwise take those fonts.
// A missing or unknown subtype ends up as Type 1.
std::unique_ptr<VUZE_Font> NewFont(VUZE_Document* document, VUZE_Dictionary& dict) {
  const CQX_ByteStringView subtype = dict.GetStringView("Subtype");
  if (subtype == "Type0" || (subtype == "TrueType" && HasGbkCodes(dict)))
    return QxTryMakeUnique<VUZE_CIDFont>(document, dict);
  if (subtype == "TrueType")
    return QxTryMakeUnique<VUZE_TrueTypeFont>(document, dict);
  if (subtype == "Type3")
    return QxTryMakeUnique<VUZE_Type3Font>(document, dict);
  return QxTryMakeUnique<VUZE_Type1Font>(document, dict);
}

// An angle that lays the letters almost flat is a producer's mistake.
int PlausibleItalicAngle(int16_t angle) {
  constexpr int kSteepest = 82, kUsual = 15;
  return angle < -kSteepest ? -kUsual : angle > kSteepest ? kUsual : angle;
}

// Only the presence of the keys counts: one with the value 0 still makes the descriptor complete.
bool IsComplete(const VUZE_Dictionary& descriptor) {
  constexpr std::array kKeys = {"Flags", "ItalicAngle", "Ascent", "CapHeight", "Descent", "StemV", "FontBBox"};
  return std::ranges::all_of(kKeys, [&](const char* key) { return descriptor.KeyExist(key); });
}

}  // namespace

std::optional<float> WholeThousandths(float width, bool rounds) {
  // Floats hold every whole number below it; a width beyond is no real one.
  constexpr float kLargestWholeWidth = 1e7f;
  // Whole numbers must not get the half: -3 would become -2.5 and be cut to -2.
  constexpr float kHalf = 0.5f;
  // A whole number is read as an integer, which is taken as it stands.
  const float whole = std::trunc(rounds && std::trunc(width) != width ? width + kHalf : width);
  return std::isfinite(whole) && std::fabs(whole) < kLargestWholeWidth ? std::optional(whole) : std::nullopt;
}

// A sign counts only in front, and a second point ends the number: "-1.5.2" gives 4, "1e3" gives 1
// and an empty word 0.
size_t LeadingNumberLength(CQX_ByteStringView word) {
  size_t length = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
  bool point = false;
  for (; length < word.size() && (IsAsciiDigit(word[length]) || (word[length] == '.' && !point)); ++length)
    point |= word[length] == '.';
  return length;
}

std::unique_ptr<VUZE_Font> VUZE_Font::FromDict(VUZE_Document* document, VUZE_Dictionary* dict) {
  std::unique_ptr<VUZE_Font> font = dict ? NewFont(document, *dict) : nullptr;
  // Load is virtual and so cannot run from the base constructor; a font whose Load fails is
  // destroyed here.
  return font && font->Load() ? std::move(font) : nullptr;
}

std::shared_ptr<VUZE_Font> VUZE_Font::StandardFont(const VUZE_Document* document, CQX_ByteStringView name) {
  CQX_ByteString standard_name = name;
  const int index = QxMatchStandardFont(standard_name);
  return index != kNoStandardFont ? VUZE_FontRegistry::Get().GetStockFont(document, index) : nullptr;
}

VUZE_Font::VUZE_Font(FontKind kind, VUZE_Document* document, VUZE_Dictionary& dict)
    : document_(document), dict_(&dict), base_font_(dict.GetStringView("BaseFont")), kind_(kind) {}

// Defined here because the header only declares VUZE_ToUnicodeMap, and unique_ptr needs the
// complete type to delete it.
VUZE_Font::~VUZE_Font() = default;

const VUZE_Type1Font* VUZE_Font::AsType1() const {
  return kind_ == FontKind::Type1 ? static_cast<const VUZE_Type1Font*>(this) : nullptr;
}

const VUZE_CIDFont* VUZE_Font::AsCIDFont() const {
  return kind_ == FontKind::CID ? static_cast<const VUZE_CIDFont*>(this) : nullptr;
}

const VUZE_SimpleFont* VUZE_Font::AsSimpleFont() const {
  return kind_ != FontKind::CID ? static_cast<const VUZE_SimpleFont*>(this) : nullptr;
}

VUZE_Type3Font* VUZE_Font::AsType3() {
  return kind_ == FontKind::Type3 ? static_cast<VUZE_Type3Font*>(this) : nullptr;
}

void VUZE_Font::LoadFontDescriptor(const VUZE_Dictionary& descriptor) {
  constexpr int kMaxPositiveDescent = 10;
  flags_ = descriptor.GetIntegerOr("Flags", font_flag::kNonsymbolic);
  if (IsComplete(descriptor))
    flags_ |= font_flag::kCompleteDescriptor;
  if (const int angle = descriptor.GetInteger("ItalicAngle"); angle < 0) {
    flags_ |= font_flag::kItalic;
    italic_angle_ = PlausibleItalicAngle(static_cast<int16_t>(angle));
  }
  stem_v_ = descriptor.GetInteger("StemV");
  ascent_ = descriptor.GetInteger("Ascent");
  descent_ = descriptor.GetInteger("Descent");
  // A descent written without its sign, such as 212, becomes -212; values up to 10 are kept.
  if (descent_ > kMaxPositiveDescent)
    descent_ = -descent_;
  // The array runs left, bottom, right, top, but the rectangle takes its top before its bottom,
  // hence the order 0, 3, 2, 1.
  if (const VUZE_Array* box = descriptor.GetArray("FontBBox"))
    font_box_ = {box->GetIntegerAt(0), box->GetIntegerAt(3), box->GetIntegerAt(2), box->GetIntegerAt(1)};
  if (const VUZE_Dictionary* style = descriptor.GetDict("Style"))
    face_.SetPanose(style->GetStringView("Panose"));
  LoadFontFile(descriptor);
}

void VUZE_Font::LoadFontFile(const VUZE_Dictionary& descriptor) {
  const VUZE_Stream* stream = nullptr;
  for (const char* key : {"FontFile", "FontFile2", "FontFile3"})
    stream = stream ? stream : descriptor.GetStream(key);
  font_file_ = document_ ? document_->LoadFontFile(stream) : nullptr;
  // Dropping the file after a failed load makes IsEmbedded answer false, so the font counts as one
  // without a program.
  if (font_file_ && !LoadProgram(font_file_->Span(), descriptor))
    font_file_.reset();
}

bool VUZE_Font::LoadProgram(std::span<const uint8_t> data, const VUZE_Dictionary& /*descriptor*/) {
  return face_.LoadFromMemory(data);
}

// A box of zeros counts as missing. If there is a face, it then gives the box and, unless both of
// its own are 0, replaces the ascent and descent too. Letters are measured only while both are
// still 0: with 750 and 0, the descent stays 0.
void VUZE_Font::FillMissingMetrics() {
  const CQX_MutexGuard lock(mutex_);
  if (font_box_ == CQX_RectI() && face_.GetHandle())
    TakeMetricsFromFace();
  else if (font_box_ == CQX_RectI())
    font_box_ = UniteGlyphBoxes();
  if (ascent_ != 0 || descent_ != 0)
    return;
  const CQX_RectI capital = CharBBox('A');
  const CQX_RectI descender = CharBBox('g');
  ascent_ = capital.top != capital.bottom ? capital.top : font_box_.top;
  descent_ = descender.top != descender.bottom ? descender.bottom : font_box_.bottom;
}

void VUZE_Font::TakeMetricsFromFace() {
  const font::EngineLock lock;
  const FT_Face face = face_.GetHandle();
  const auto scale = [face](int64_t value) { return PDF_FontUnitsTo1000(value, face); };
  font_box_ = {scale(face->bbox.xMin), scale(face->bbox.yMax), scale(face->bbox.xMax), scale(face->bbox.yMin)};
  if (face->ascender != 0 || face->descender != 0) {
    ascent_ = scale(face->ascender);
    descent_ = scale(face->descender);
  }
}

CQX_RectI VUZE_Font::UniteGlyphBoxes() const {
  // Empty until a glyph has some width: starting from a box of zeros would stretch the union to
  // the origin.
  std::optional<CQX_RectI> all;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_RectI box = CharBBox(code);
    if (box.left == box.right)
      continue;
    const CQX_RectI so_far = all.value_or(box);
    all = {std::min(so_far.left, box.left), std::max(so_far.top, box.top), std::max(so_far.right, box.right),
           std::min(so_far.bottom, box.bottom)};
  }
  return all.value_or(CQX_RectI());
}

// Needs a loaded face. With 1000 units to the em, 800 and -200 span 1000 and pass, while 500 and
// -100 span 600 and fail. An em of 0 leaves only the signs to check.
bool VUZE_Font::HasPlausibleVerticalMetrics() const {
  constexpr double kLeastSpan = 0.7, kGreatestSpan = 2;
  const font::EngineLock lock;
  const FT_Face face = face_.GetHandle();
  const int span = face->ascender - face->descender;
  const int em = face->units_per_EM;
  return face->ascender > 0 && face->descender < 0 &&
         (em == 0 || (span >= kLeastSpan * em && span < kGreatestSpan * em));
}

void VUZE_Font::AdjustVerticalMetrics(int top, int bottom) {
  const font::EngineLock lock;
  const int em = face_.GetHandle()->units_per_EM;
  // With 2048 units to the em, a top of 750 becomes 1536.
  const double scale = em ? double{1} * em / font::kEm : 1;
  face_.AdjustVerticalMetrics(SaturateToInt(top * scale), SaturateToInt(bottom * scale));
}

uint32_t VUZE_Font::GetNextCode(CQX_ByteStringView bytes, size_t& offset) const {
  // The cast keeps bytes from 0x80 up positive: 0xE9 is code 233. The 0 given at the end can also
  // be a real code, so callers have to test `offset`.
  return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset++]) : 0;
}

size_t VUZE_Font::EncodeCode(uint32_t code, std::span<uint8_t, kMaxCodeLength> bytes) const {
  const size_t length = CodeLength(code);
  // Filled from the last byte back, so the high byte comes first: 0x8140 with length 2 gives 0x81,
  // 0x40.
  for (size_t index = length; index-- > 0; code >>= 8)
    bytes[index] = static_cast<uint8_t>(code);
  return length;
}

void VUZE_Font::AppendCode(CQX_ByteString& bytes, uint32_t code) const {
  std::array<uint8_t, kMaxCodeLength> encoded;
  bytes += CQX_ByteStringView(encoded.data(), EncodeCode(code, encoded));
}

// The loop ends only because GetNextCode moves `offset`, which an override must do too. The sum is
// limited to the range of int once, at the end.
int VUZE_Font::StringWidth(CQX_ByteStringView bytes) const {
  double width = 0;
  for (size_t offset = 0; offset < bytes.size();)
    width += CharWidth(GetNextCode(bytes, offset));
  return SaturateToInt(width);
}

int VUZE_Font::GlyphAdvance(uint32_t code) const {
  const uint32_t glyph = GlyphFromCode(code);
  return glyph != kNoGlyph ? GetFace(glyph).GetGlyphWidth(glyph & ~kAuxiliaryGlyphBit) : 0;
}

const VUZE_ToUnicodeMap* VUZE_Font::LoadToUnicode() const {
  const CQX_MutexGuard lock(mutex_);
  // Marked as tried before reading, so a font without a map is not searched again. The map is not
  // replaced afterwards, so the pointer stays good once the lock is released.
  if (std::exchange(to_unicode_tried_, true))
    return to_unicode_.get();
  if (const VUZE_Stream* stream = dict_->GetStream("ToUnicode")) {
    using CodeSize = VUZE_ToUnicodeMap::CodeSize;
    const HeapBytes text = font::ReadMapStream(*stream);
    to_unicode_ = std::make_unique<VUZE_ToUnicodeMap>(
        VUZE_ToUnicodeMap::Load(text.Span(), kind_ == FontKind::CID ? CodeSize::Any : CodeSize::OneByte,
                                VUZE_FontRegistry::Get().GetCMapCache()));
  } else if (dict_->GetStringView("ToUnicode") == "Identity-H") {
    to_unicode_ = std::make_unique<VUZE_ToUnicodeMap>(VUZE_ToUnicodeMap::Identity());
  }
  return to_unicode_.get();
}

// When strict, the empty answer of an existing map is final. Otherwise the encoding is asked for
// one character, and only then for a sequence.
CQX_WideString VUZE_Font::UnicodeTextFromCode(uint32_t code, bool strict) const {
  if (const VUZE_ToUnicodeMap* map = LoadToUnicode()) {
    CQX_WideString text = map->Lookup(code);
    if (!text.empty() || strict)
      return text;
  }
  const char32_t unicode = UnicodeFromCode(code, strict);
  return unicode ? TextOfCodePoint(unicode) : UnicodeSequenceFromCode(code);
}

CQX_WideString VUZE_Font::DecodeText(CQX_ByteStringView bytes) const {
  CQX_WideString text;
  for (size_t offset = 0; offset < bytes.size();) {
    const uint32_t code = GetNextCode(bytes, offset);
    const CQX_WideString part = UnicodeTextFromCode(code);
    text += part.empty() ? CQX_WideString(static_cast<QxWChar>(code)) : part;
  }
  return text;
}

// The map is asked first, so that text encoded here decodes to the same characters; the encoding
// steps in where the map has no usable code.
uint32_t VUZE_Font::CodeForUnicode(char32_t unicode) const {
  const VUZE_ToUnicodeMap* map = LoadToUnicode();
  const std::optional<uint32_t> code = map ? map->ReverseLookup(unicode) : std::nullopt;
  // Code 0 is the missing glyph in all fonts but Type 3 ones.
  return code && (*code != 0 || kind_ == FontKind::Type3) ? *code : CodeFromUnicode(unicode);
}

CQX_ByteString VUZE_Font::EncodeText(CQX_WideStringView text) const {
  CQX_ByteString bytes;
  while (!text.empty()) {
    const char32_t character = FirstCodePoint(text);
    // A character above U+FFFF takes two units, a surrogate pair; removing just one would leave
    // its second half to be read as the next character.
    text.remove_prefix(character >= kFirstSupplementaryCodePoint ? 2 : 1);
    if (const uint32_t code = CodeForUnicode(character); code != kNoCode)
      AppendCode(bytes, code);
  }
  return bytes;
}
