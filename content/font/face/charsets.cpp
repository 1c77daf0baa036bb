/*
 * Relates the charset numbers of fonts to code pages, to the code page bits of a font's OS/2
 * table, to blocks of Unicode and to words in face names. Each question is a search in one of
 * three constant tables. The charset table serves both directions; the block table is searched by
 * halves and so depends on its order, and among the name words the order sets the priority.
 */
#include "content/font/face/charsets.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "content/font/face/cjk_name_words.h"

namespace {

using namespace font;
using namespace font::code_page_bit;

struct CharsetRow {
  uint8_t charset;
  int code_page;
  uint32_t bits;
  // Selects the field that the bits belong to: 0 for ulCodePageRange1, 1 for ulCodePageRange2.
  int range_index = 0;
};

constexpr uint32_t kUsOem = 0x80000000;  // In ulCodePageRange2.

// The charset is the key and must be unique. A search by code page takes the first row, so a
// second row with the same page would never be its answer.
constexpr CharsetRow kCharsets[] = {
    {1, 0, kAny},
    {0, 1252, kLatin1},
    {2, 42, kSymbol},
    {77, 10000, kLatin1},
    {78, 10001, kJapanese},
    {79, 10003, kWansung},
    {80, 10008, kSimplifiedChinese},
    {81, 10002, kTraditionalChinese},
    {82, kUnknownCodePage, kJohab},
    {83, 10005, kHebrew},
    {84, 10004, kArabic},
    {85, 10006, kGreek},
    {86, 10081, kTurkish},
    {87, 10021, kThai},
    {88, 10029, kLatin2},
    {89, 10007, kCyrillic},
    {128, kCodePageShiftJis, kJapanese},
    {129, kCodePageKorean, kWansung},
    {130, 1361, kJohab},
    {134, kCodePageGbk, kSimplifiedChinese},
    {136, kCodePageBig5, kTraditionalChinese},
    {161, 1253, kGreek},
    {162, 1254, kTurkish},
    {163, 1258, kVietnamese},
    {177, 1255, kHebrew},
    {178, 1256, kArabic},
    {179, kUnknownCodePage, kArabic},
    {186, 1257, kBaltic},
    {204, 1251, kCyrillic},
    {222, 874, kThai},
    {238, 1250, kLatin2},
    {254, 437, kUsOem, 1},
    {255, 850, kOem},
};

const CharsetRow* FindCharset(Charset charset) {
  const auto* found = std::ranges::find(kCharsets, static_cast<uint8_t>(charset), &CharsetRow::charset);
  return found != std::end(kCharsets) ? found : nullptr;
}

struct UnicodeBlock {
  char32_t first;
  char32_t last;
  uint32_t bit;
};

// Anything above this skips the block table and counts as Latin.
constexpr char32_t kLastClassifiedCodePoint = 0xFFEF;

// Must stay ascending and disjoint for the binary search; gaps are allowed. A block has one bit
// even if several languages use it: the ideographs from 0x4E00 to 0x9FA5 count as simplified
// Chinese.
constexpr UnicodeBlock kBlocksOfCodePages[] = {
    {0x0000, 0x00FF, kLatin1},
    {0x0100, 0x024F, kLatin2},
    {0x0370, 0x03FF, kGreek},
    {0x0400, 0x04FF, kCyrillic},
    {0x0590, 0x05FF, kHebrew},
    {0x0600, 0x06FF, kArabic},
    {0x0E00, 0x0E7F, kThai},
    {0x2160, 0x216B, kSimplifiedChinese},
    {0x2170, 0x2179, kSimplifiedChinese},
    {0x2190, 0x2199, kWansung},
    {0x2460, 0x2473, kJapanese},
    {0x2474, 0x249B, kSimplifiedChinese},
    {0x249C, 0x24E9, kWansung},
    {0x2500, 0x2573, kSimplifiedChinese},
    {0x2581, 0x258F, kSimplifiedChinese},
    {0x3040, 0x30FF, kJapanese},
    {0x3100, 0x3129, kSimplifiedChinese},
    {0x3130, 0x318F, kWansung},
    {0x3200, 0x321C, kWansung},
    {0x3260, 0x327F, kWansung},
    {0x3388, 0x33D0, kWansung},
    {0x4E00, 0x9FA5, kSimplifiedChinese},
    {0xAC00, 0xD7AF, kWansung},
    {0xE815, 0xE864, kSimplifiedChinese},
    {0xF900, 0xFA0B, kWansung},
    {0xFA0C, 0xFA0D, kSimplifiedChinese},
    {0xFA0E, 0xFA2D, kJapanese},
    {0xFB50, 0xFDFF, kArabic},
    {0xFE70, 0xFEFF, kArabic},
    {0xFF00, 0xFF5F, kSimplifiedChinese},
    {0xFF60, 0xFF9F, kJapanese},
};

// The words are raw bytes in a legacy encoding, not Unicode. The same two bytes can be a character
// in one code page and halves of two characters in another, which is why the order of the rows
// matters.
struct NameWord {
  std::string_view word;
  int code_page;
};

// The first that occurs decides.
constexpr NameWord kNameWords[] = {
    {gbk::kKai, kCodePageGbk},
    {gbk::kSong, kCodePageGbk},
    {gbk::kHei, kCodePageGbk},
    {shift_jis::kGothic, kCodePageShiftJis},
    {shift_jis::kMincho, kCodePageShiftJis},
    {"\xC5\xE9", kCodePageBig5},                              // 體
    {"\xAE\xD1", kCodePageBig5},                              // 書
    {"\x83\x81\x83\x43\x83\x8A\x83\x49", kCodePageShiftJis},  // メイリオ
    {"\xCC\xE5", kCodePageGbk},                               // 体
    {"\xCE\xA2\xC8\xED", kCodePageGbk},                       // 微软
    {"\xD3\xD7", kCodePageGbk},                               // 幼
    {"\xBB\xAA", kCodePageGbk},                               // 华
    {"\xC3\xF7\xB3\xAF", kCodePageGbk},                       // 明朝
    {"\xB2\xCA\xD4\xC6", kCodePageGbk},                       // 彩云
    {"\xCA\xE9", kCodePageGbk},                               // 书
    {"\xB0\xED\xB5\xF1", kCodePageKorean},                    // 고딕
    {"\xB5\xB8\xBF\xF2", kCodePageKorean},                    // 돋움
    {"\xB8\xED\xC1\xB6", kCodePageKorean},                    // 명조
    {"\xB9\xD9\xC5\xC1", kCodePageKorean},                    // 바탕
    {"\xB1\xBC\xB8\xB2", kCodePageKorean},                    // 굴림
};

}  // namespace

CodePageBits QxCharsetCodePageBits(Charset charset) {
  const CharsetRow* row = FindCharset(charset);
  // A charset without a row is treated like charset 1.
  return row ? CodePageBits{row->range_index, row->bits} : CodePageBits{0, kAny};
}

int QxCodePageFromCharset(Charset charset) {
  const CharsetRow* row = FindCharset(charset);
  // The unknown page is also the answer for some listed charsets, so it does not prove that the
  // charset has no row.
  return row ? row->code_page : kUnknownCodePage;
}

Charset QxCharsetFromCodePage(int code_page) {
  const auto* found = std::ranges::find(kCharsets, code_page, &CharsetRow::code_page);
  // More than one row has kUnknownCodePage, so it identifies no charset and must not match the
  // first of them.
  const bool known = found != std::end(kCharsets) && code_page != kUnknownCodePage;
  return known ? static_cast<Charset>(found->charset) : Charset::Default;
}

uint32_t QxUnicodeBlockCodePageBit(char32_t code_point) {
  if (code_point > kLastClassifiedCodePoint)
    return kLatin1;
  // Finds the first block that ends at or after the code point; whether it also begins early
  // enough is tested next. 0x4E2D falls into the block from 0x4E00, but for 0x0300 the search
  // stops at the Greek block, which begins at 0x0370, and the answer is 0.
  const auto* block = std::ranges::lower_bound(kBlocksOfCodePages, code_point, {}, &UnicodeBlock::last);
  return block != std::end(kBlocksOfCodePages) && block->first <= code_point ? block->bit : 0;
}

int PDF_CodePageFromFaceName(CQX_ByteStringView name) {
  // The rows are tried in order against the whole name, so the position of a word within the name
  // does not matter. A name with words from two rows gets the code page of the upper row, and one
  // with none gets 0.
  const auto* found = std::ranges::find_if(kNameWords, [name](const NameWord& row) { return Holds(name, row.word); });
  return found != std::end(kNameWords) ? found->code_page : 0;
}
