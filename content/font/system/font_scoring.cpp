#include "content/font/system/font_scoring.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "content/font/face/style_words.h"
#include "core/text/char_map.h"

CQX_WideString QxFoldFontName(CQX_WideString name) {
  name.Remove(' ');
  name.Remove('-');
  name.MakeLower();
  return name;
}

namespace font {
namespace {

using namespace font_flag;

namespace penalty {
constexpr uint32_t kPostScriptName = 0;
constexpr uint32_t kFamilyAndListedName = 1;
constexpr uint32_t kFamilyOnly = 2;
constexpr uint32_t kListedNameOnly = 3;
constexpr uint32_t kNotItalic = 4;
constexpr uint32_t kOtherStyleName = 25;
constexpr uint32_t kOtherSerifs = 50;
constexpr uint32_t kUnwantedItalic = 100;
constexpr uint32_t kUnwantedFixedPitch = 350;
constexpr uint32_t kNoName = 8000;
constexpr uint32_t kRelatedName = 9000;
constexpr uint32_t kOtherName = 9500;
constexpr uint32_t kNotFixedPitch = 15000;
constexpr uint32_t kOtherCharset = 65000;
}  // namespace penalty

CQX_WideString QxRequestNameInCodePage(const CQXFM_LogFont& request) {
  const int code_page =
      IsCjkCharset(request.charset) ? QxCodePageFromCharset(request.charset) : PDF_CodePageFromFaceName(request.family);
  return QxGetCharMapForCodePage(code_page)->BytesToWide(request.family);
}

uint32_t QxFontNameDistance(const CQX_WideString& name, const CQXFM_FontDescriptor& font) {
  if (!name.empty() && font.family.empty())
    return penalty::kNoName;
  const auto any_name = [&font, family = QxFoldFontName(font.local_family)](auto test) {
    return test(family) || std::ranges::any_of(font.folded_names, test);
  };
  if (any_name([&](const CQX_WideString& own) { return own == name; }))
    return 0;
  const bool related = any_name([&](const CQX_WideString& own) { return own.Find(name) >= 0 || name.Find(own) >= 0; });
  return related ? penalty::kRelatedName : penalty::kOtherName;
}

bool HasSuffix(const CQX_WideString& name, CQX_WideStringView suffix) {
  return name.size() > suffix.size() && name.EndsWith(suffix);
}

bool CoversCharset(const CQXFM_FontDescriptor& font, Charset charset) {
  const CodePageBits needed = QxCharsetCodePageBits(charset);
  return charset == Charset::Ansi || needed.bits == code_page_bit::kAny ||
         (font.code_pages[needed.range_index] & needed.bits);
}

// Judges fonts against one request.
class Judge {
 public:
  Judge(const CQXFM_LogFont& request, bool by_name, const CQX_SubstituteFont* record)
      : request_(request),
        by_name_(by_name),
        local_family_(QxFoldFontName(QxRequestNameInCodePage(request))),
        whole_name_(QxFoldFontName(request.request_name.DecodeUTF8())),
        weight_(request.weight),
        italic_(request.italic) {
    if (const CQX_WideString family = request.family.DecodeUTF8(); family.EncodeUTF8() == request.family)
      utf8_family_ = QxFoldFontName(family);
    if (by_name) {
      weight_ = request.Has(kExplicitWeight) ? request.weight : kNormalWeight;
      italic_ = request.Has(kExplicitItalic) && request.italic;
    } else if (record) {
      weight_ = record->cjk_synthesis ? record->cjk_weight : record->weight;
      italic_ = record->cjk_synthesis ? record->cjk_italic : IsVisibleSlant(record->italic_angle);
    }
  }

  // Nothing for a font that does not compete.
  std::optional<uint32_t> Penalty(const CQXFM_FontDescriptor& font) const {
    const std::optional<uint32_t> names = by_name_ ? PenaltyByName(font) : PenaltyByLikeness(font);
    // The fonts for the supplementary planes have no common characters, and the others none of theirs.
    if (!names || HasSuffix(utf8_family_, QX_WIDE("extb")) != HasSuffix(font.local_family, QX_WIDE("-ExtB")) ||
        HasSuffix(utf8_family_, QX_WIDE("(sip)")) != HasSuffix(font.local_family, QX_WIDE("(SIP)")))
      return std::nullopt;
    return *names + DesignPenalty(font);
  }

 private:
  bool IsRequested(const CQX_WideString& name) const {
    return !name.empty() && (name == utf8_family_ || name == local_family_ || name == whole_name_);
  }

  // A producer that could not write a name's characters has left question marks for them.
  bool IsRequestedWithLosses(const CQX_WideString& name) const {
    return utf8_family_.Find('?') > 0 &&
           CQX_WideString::FromCodePageText(CQX_ByteString::FromWideText(name).c_str()) == utf8_family_;
  }

  std::optional<uint32_t> NameLevel(const CQXFM_FontDescriptor& font) const {
    if (!whole_name_.empty() && QxFoldFontName(font.postscript_name) == whole_name_)
      return penalty::kPostScriptName;
    const bool listed = std::ranges::any_of(font.folded_names, [this](const auto& name) { return IsRequested(name); });
    if (const CQX_WideString family = QxFoldFontName(font.local_family);
        IsRequested(family) || IsRequestedWithLosses(family))
      return listed ? penalty::kFamilyAndListedName : penalty::kFamilyOnly;
    return listed ? std::optional(penalty::kListedNameOnly) : std::nullopt;
  }

  std::optional<uint32_t> PenaltyByName(const CQXFM_FontDescriptor& font) const {
    const std::optional<uint32_t> level = NameLevel(font);
    if (!level || (!request_.Has(kUnknownCollection) && !CoversCharset(font, request_.charset)))
      return std::nullopt;
    const bool same_style = request_.style.empty()
                                ? font.style.EqualIgnoringCase("Normal") || font.style.EqualIgnoringCase("Regular")
                                : font.style.EqualIgnoringCase(request_.style);
    return *level + (same_style || request_.Has(kExplicitWeight | kExplicitItalic) ? 0 : penalty::kOtherStyleName);
  }

  std::optional<uint32_t> PenaltyByLikeness(const CQXFM_FontDescriptor& font) const {
    if (font.postscript_name.StartsWith(QX_WIDE("AZ-")))
      return std::nullopt;
    return std::min(QxFontNameDistance(utf8_family_, font), QxFontNameDistance(local_family_, font)) +
           (CoversCharset(font, request_.charset) ? 0 : penalty::kOtherCharset);
  }

  uint32_t DesignPenalty(const CQXFM_FontDescriptor& font) const {
    uint32_t sum = 0;
    if (request_.Has(kFixedPitch) != font.Has(kFixedPitch))
      sum += request_.Has(kFixedPitch) ? penalty::kNotFixedPitch : penalty::kUnwantedFixedPitch;
    if (request_.Has(kCompleteDescriptor) && request_.Has(kSerif) != font.Has(kSerif))
      sum += penalty::kOtherSerifs;
    if (italic_ != (font.italic || font.Has(kItalic)))
      sum += italic_ ? penalty::kNotItalic : penalty::kUnwantedItalic;
    if (weight_ != 0)
      sum += static_cast<uint32_t>(static_cast<float>(std::abs(weight_ - font.weight)) * 3.0f / 10.0f);
    return sum;
  }

  const CQXFM_LogFont& request_;
  const bool by_name_;
  // The family read as UTF-8 and in its likely code page, and the name with its style; all folded.
  CQX_WideString utf8_family_;
  const CQX_WideString local_family_;
  const CQX_WideString whole_name_;
  int weight_;
  bool italic_;
};

void AdjustWeight(const CQXFM_LogFont& request, const CQXFM_FontDescriptor& chosen, bool by_name,
                  CQX_SubstituteFont& record) {
  const bool is_explicit = request.Has(kExplicitWeight | kExplicitItalic);
  const int requested = is_explicit ? request.weight : record.weight;
  int target = record.weight;
  if (!by_name) {
    target = record.cjk_synthesis ? record.weight : requested;
  } else if (record.flags & substitute_flag::kExact) {
    target = request.Has(kExplicitWeight) ? request.weight : kNormalWeight;
  } else if (record.cjk_synthesis) {
    record.cjk_weight = is_explicit ? requested : kNormalWeight;
    target = requested;
  }
  record.weight = target != (chosen.Has(kForceBold) ? kBoldWeight : kNormalWeight) ? target : 0;
}

void AdjustSlant(const CQXFM_LogFont& request, const CQXFM_FontDescriptor& chosen, bool by_name,
                 CQX_SubstituteFont& record) {
  const bool named_italic = request.Has(kExplicitItalic);
  int angle = record.italic_angle;
  bool slant = angle != 0;
  if (!by_name) {
    slant = record.cjk_synthesis ? slant : named_italic;
  } else if (record.flags & substitute_flag::kExact) {
    slant = named_italic || request.italic;
    angle = named_italic ? 0 : angle;
  } else if (record.cjk_synthesis) {
    record.cjk_italic = record.cjk_italic || named_italic;
  } else {
    slant = slant || named_italic || request.Has(kItalic);
  }
  record.italic_angle = slant && !chosen.Has(kItalic) ? SyntheticItalicAngle(angle) : 0;
}

}  // namespace

const CQXFM_FontFileDescriptor* FindBestFont(const FontDescriptorList& fonts, const CQXFM_LogFont& request,
                                             bool by_name, const CQX_SubstituteFont* record) {
  const Judge judge(request, by_name, record);
  const CQXFM_FontFileDescriptor* best = nullptr;
  uint32_t least = UINT32_MAX;
  for (auto font = fonts.begin(); font != fonts.end() && least > 0; ++font) {
    if (const uint32_t penalty = judge.Penalty(*font).value_or(UINT32_MAX); penalty < least) {
      least = penalty;
      best = &*font;
    }
  }
  return best;
}

void AdjustSubstStyle(const CQXFM_LogFont& request, const CQXFM_FontDescriptor& chosen, bool by_name,
                      CQX_SubstituteFont& record) {
  AdjustWeight(request, chosen, by_name, record);
  AdjustSlant(request, chosen, by_name, record);
}

}  // namespace font
