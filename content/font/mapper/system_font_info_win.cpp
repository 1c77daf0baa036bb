#include "content/font/mapper/system_font_info.h"

#include <algorithm>
#include <array>

#include "content/font/face/name_table.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/face/style_words.h"
#include "content/font/mapper/cjk_face_choice.h"
#include "content/font/mapper/font_mapper.h"
#include "content/font/mapper/gdi_font_win.h"

namespace {

CQX_ByteString Compact(const CQX_ByteString& name) {
  return font::Without(name, " -");
}

// GDI may report this face under its Chinese name.
bool MatchesVariantName(const CQX_ByteString& requested, const CQX_ByteString& chosen) {
  return requested == "DFKai-SB" && CQX_WideString::FromCodePageText(chosen.c_str()) == L"標楷體";
}

SystemFontHandle CreateAnyFont(const SystemFontQuery& query) {
  // A negative height means the height of the characters instead of the cell. The font serves only
  // for its name, charset and tables, so the size itself does not matter.
  constexpr int kProbeHeight = -10;
  LOGFONTA description = font::ToLogFont(query, kProbeHeight);
  // Keeps GDI to TrueType fonts, whose tables can be read.
  description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  return font::CreateGdiFont(description);
}

// The installed fonts as GDI shows them.
class CWin32FontInfo final : public IQX_SystemFontInfo {
 public:
  void EnumerateFonts(CQX_FontMapper& mapper) override {
    mapper_ = &mapper;
    // Collected first, so that no exception can pass through GDI.
    std::vector<EnumeratedFont> fonts;
    // An empty name and the default charset make GDI report every family, once for each charset.
    LOGFONTA all = font::ToLogFont({}, 0);
    // The temporary context lives to the end of the full expression, and so through the whole
    // enumeration.
    EnumFontFamiliesExA(font::FontContext(nullptr).Get(), &all, Collect, reinterpret_cast<LPARAM>(&fonts), 0);
    for (const EnumeratedFont& font : fonts)
      OnEnumFont(font);
  }

  SystemFontHandle MatchFont(SystemFontQuery query, bool& exact) override {
    if (const int index = font::StandardFontIndex(query.face_name); font::IsStandardTextFont(index)) {
      // The index fixes weight and slant too, so those of the query are replaced.
      query.face_name = font::WindowsFamilyOf(index);
      query.weight = font::IsStandardBold(index) ? kBoldWeight : kNormalWeight;
      query.italic = font::IsStandardItalic(index);
      exact = true;
    }
    // These two charsets are not insisted on, so that a font of the right name is not passed over
    // for its charset.
    if (query.charset == Charset::Ansi || query.charset == Charset::Symbol)
      query.charset = Charset::Default;
    if (font::IsCjkCharset(query.charset))
      query.pitch_family = query.charset == Charset::ShiftJis ? pitch_family::kRoman : 0;
    if (SystemFontHandle font = CreateVerifiedFont(query))
      return font;
    return MatchStandIn(query);
  }

  uint32_t ReadFontTable(const SystemFontHandle& font, uint32_t tag, std::span<uint8_t> buffer) override {
    return font::FontContext(font).ReadTable(tag, buffer);
  }

  std::optional<CQX_ByteString> FaceName(const SystemFontHandle& font) override {
    // One byte more than GDI is told of, and zeroed, so the name is terminated.
    std::array<char, 100> name = {};
    if (!GetTextFaceA(font::FontContext(font).Get(), name.size() - 1, name.data()))
      return std::nullopt;
    return name.data();
  }

  std::optional<Charset> FontCharset(const SystemFontHandle& font) override {
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(font::FontContext(font).Get(), &metrics))
      return std::nullopt;
    return Charset{metrics.tmCharSet};
  }

 private:
  enum class NameMatch { Whole, Prefix };

  struct EnumeratedFont {
    LOGFONTA description;
    DWORD type;
  };

  static int CALLBACK Collect(const LOGFONTA* description, const TEXTMETRICA*, DWORD type, LPARAM list) noexcept {
    try {
      reinterpret_cast<std::vector<EnumeratedFont>*>(list)->push_back({*description, type});
      return TRUE;
    } catch (const std::bad_alloc&) {
      // Ends the enumeration; the fonts collected so far are still reported.
      return FALSE;
    }
  }

  // A family comes once for each of its charsets.
  void OnEnumFont(const EnumeratedFont& font) {
    const CQX_ByteString name = CQX_ByteStringView(font.description.lfFaceName, LF_FACESIZE).UpToTerminator();
    // The vertical form of a face that is also reported without the sign.
    if (name.StartsWith("@"))
      return;
    // A name equal to the last accepted one passes without another look at its file. A new name
    // must be a TrueType font, or a device font whose data starts like a known font file.
    if (name != last_name_ && !(font.type & TRUETYPE_FONTTYPE) &&
        !((font.type & DEVICE_FONTTYPE) && IsSupportedFontFile(font.description)))
      return;
    last_name_ = name;
    mapper_->AddInstalledFont(name, Charset{font.description.lfCharSet});
  }

  bool IsSupportedFontFile(const LOGFONTA& description) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of each signature; as plain C strings, those that begin with
    // a zero byte would be empty.
    constexpr std::array kSignatures = {"OTTO"sv, "ttcf"sv, "true"sv, "\0\1\0\0"sv, "\0\2\0\0"sv, "\x80\1"sv, "%!"sv};
    std::array<uint8_t, 4> start = {};
    return ReadFontTable(font::CreateGdiFont(description), kWholeFont, start) == start.size() &&
           std::ranges::any_of(kSignatures,
                               [&](auto signature) { return CQX_ByteStringView(start).starts_with(signature); });
  }

  // GDI always answers with some font; null unless that is the one asked for.
  SystemFontHandle CreateVerifiedFont(const SystemFontQuery& query) {
    SystemFontHandle font = CreateAnyFont(query);
    if (!font)
      return nullptr;
    const CQX_ByteString& requested = query.face_name;
    const CQX_ByteString chosen = FaceName(font).value_or("");
    // Symbol must be asked for in exactly this spelling, while other names may differ in case.
    if ((chosen == "Symbol" ? requested == chosen : requested.EqualIgnoringCase(chosen)) ||
        MatchesVariantName(requested, chosen))
      return font;
    // GDI may give a localized name, so the font's own name table is searched as well. Blanks and
    // hyphens do not count: "Foo-Bar" matches "foo bar".
    for (const CQX_WideString& name : QxReadTTNameList(LoadFontTable(font, kNameTableTag).Span())) {
      if (Compact(CQX_ByteString::FromWideText(name)).EqualIgnoringCase(Compact(requested)))
        return font;
    }
    return nullptr;
  }

  SystemFontHandle MatchStandIn(SystemFontQuery query) {
    if (query.charset == Charset::Default) {
      const auto name =
          GetACP() == font::kCodePageShiftJis ? font::MapJapaneseNameForDefaultCharset(query.face_name) : std::nullopt;
      if (!name)
        return nullptr;
      query.face_name = *name;
    }
    const bool is_cjk = font::IsCjkCharset(query.charset);
    if (is_cjk)
      query.face_name = MapCjkName(query);
    if (SystemFontHandle font = is_cjk ? CreateVerifiedFont(query) : CreateAnyFont(query))
      return font;
    // The last resort is not verified; with an empty name GDI chooses by the remaining fields of
    // the query.
    query.face_name = GetCJKDefaultFace(query.charset);
    return CreateAnyFont(query);
  }

  CQX_ByteString MapCjkName(const SystemFontQuery& query) const {
    if (query.charset == Charset::ShiftJis)
      return font::MapJapaneseName(query);
    if (query.charset == Charset::Hangul)
      return font::MapKoreanName(query);
    if (query.charset == Charset::Big5)
      return font::MapTraditionalChineseName(query);
    // The caller passes CJK charsets only, so what is left here is simplified Chinese.
    const CQX_ByteString name = font::MapSimplifiedChineseName(query);
    // An installed "KaiTi_GB2312" answers for "KaiTi" by its beginning. Without such a font
    // "SimSun" is taken.
    return name == "KaiTi" || name == "FangSong" ? FindInstalledName(name, NameMatch::Prefix).value_or("SimSun") : name;
  }

  std::optional<CQX_ByteString> FindInstalledName(const CQX_ByteString& candidate, NameMatch match) const {
    // Before the enumeration there is no list to check, so the candidate is taken on trust.
    if (!mapper_)
      return candidate;
    const auto matches = [&](const CQX_ByteString& name) {
      // Only the installed name is compacted, so the candidate must come without blanks and
      // hyphens: "MS Mincho" is found by "MSMincho".
      return match == NameMatch::Whole ? Compact(name) == candidate : Compact(name).StartsWith(candidate);
    };
    for (const CQX_FontMapper::InstalledFont& font : mapper_->GetInstalledFonts()) {
      // A match by alias still answers the face name, which is the one GDI reported.
      if (matches(font.face_name) || std::ranges::any_of(font.aliases, matches))
        return font.face_name;
    }
    return std::nullopt;
  }

  CQX_ByteString GetCJKDefaultFace(Charset charset) const {
    for (const char* candidate : font::DefaultFacesOf(charset)) {
      if (const std::optional<CQX_ByteString> name = FindInstalledName(candidate, NameMatch::Whole))
        return *name;
    }
    // If none of the preferred faces is there, the first one reported for the charset serves, or
    // an empty name.
    return mapper_ ? mapper_->FirstFaceOf(charset).value_or("") : "";
  }

  // Not owned; null until EnumerateFonts has been called.
  CQX_FontMapper* mapper_ = nullptr;
  // Set for accepted names only, which is what lets OnEnumFont skip its checks on a repeat.
  CQX_ByteString last_name_;
};

}  // namespace

std::unique_ptr<IQX_SystemFontInfo> IQX_SystemFontInfo::Create() {
  return std::make_unique<CWin32FontInfo>();
}
