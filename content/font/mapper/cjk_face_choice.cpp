/*
 * Picks a Windows face for a CJK font name by searching it for known words, and falls back on
 * weight and pitch family when no word fits. The tests run from the narrower words to the wider
 * ones, so their order decides the result. The functions keep no state and do not check whether
 * the chosen face is installed; that is left to the caller.
 */
#include "content/font/mapper/cjk_face_choice.h"

#include "content/font/face/cjk_name_words.h"
#include "content/font/face/substitute_font.h"

namespace font {
namespace {

std::optional<CQX_ByteString> MapJapanesePrinterName(CQX_ByteStringView name) {
  if (name.EqualIgnoringCase("Heiseimin-W3"))
    return "MS Mincho";
  if (name.EqualIgnoringCase("Jun101-Light"))
    return "MS Gothic";
  return std::nullopt;
}

}  // namespace

std::optional<CQX_ByteString> MapJapaneseNameForDefaultCharset(CQX_ByteStringView name) {
  // The narrower words go first: "MS PGothic" and "MS UI Gothic" also hold "Gothic" and would
  // otherwise end as "MS Gothic".
  if (Holds(name, "PGothic", shift_jis::kPGothic))
    return "MS PGothic";
  if (Holds(name, "UI Gothic"))
    return "MS UI Gothic";
  if (Holds(name, "Gothic", shift_jis::kGothic))
    return Holds(name, "HGSGothicM", "HGMaruGothicMPRO") ? "MS PGothic" : "MS Gothic";
  if (Holds(name, "Mincho", shift_jis::kMincho))
    return Holds(name, "PMincho", shift_jis::kPMincho) ? "MS PMincho" : "MS Mincho";
  return std::nullopt;
}

CQX_ByteString MapJapaneseName(const SystemFontQuery& query) {
  const CQX_ByteStringView name = query.face_name;
  if (const auto face = MapJapaneseNameForDefaultCharset(name))
    return *face;
  if (const auto face = MapJapanesePrinterName(name))
    return *face;
  const bool is_heavy = query.weight > kNormalWeight;
  if (is_heavy && !(query.pitch_family & pitch_family::kRoman))
    return "MS PGothic";
  // At normal weight "KozMinPro-Regular" gives the fixed-pitch "MS Mincho", while
  // "KozMinProVI-Regular" or a heavier roman font gives the proportional "MS PMincho".
  return Holds(name, "KozMinPro") && !Holds(name, "VI") && !is_heavy ? "MS Mincho" : "MS PMincho";
}

CQX_ByteString MapKoreanName(const SystemFontQuery& query) {
  return Holds(query.face_name.AsView(), "HYGoThic") && query.weight <= kNormalWeight ? "GulimChe" : "Gulim";
}

CQX_ByteString MapSimplifiedChineseName(const SystemFontQuery& query) {
  constexpr int kHeaviestSongWeight = 550;
  const CQX_ByteStringView name = query.face_name;
  if (Holds(name, "KaiTi", gbk::kKai))
    return "KaiTi";
  if (Holds(name, "FangSong", gbk::kFangSong))
    return "FangSong";
  if (Holds(name, "SimSun", gbk::kSong))
    return "SimSun";
  if (Holds(name, "SimHei", gbk::kHei))
    return "SimHei";
  // Only a weight above 550 without the roman bit gives "SimHei"; 600 with kRoman is still
  // "SimSun".
  return (query.pitch_family & pitch_family::kRoman) || query.weight <= kHeaviestSongWeight ? "SimSun" : "SimHei";
}

CQX_ByteString MapTraditionalChineseName(const SystemFontQuery& query) {
  return query.pitch_family & pitch_family::kFixed ? "MingLiU" : "PMingLiU";
}

std::span<const char* const> DefaultFacesOf(Charset charset) {
  // Static, because the returned span only points at the array. The names have no blanks since
  // they are compared with installed names that had theirs removed.
  static constexpr const char* kJapanese[] = {"MSMincho", "MSGothic", "YuGothic", "Meiryo"};
  static constexpr const char* kKorean[] = {"Gulim", "Dotum", "Batang", "MalgunGothic"};
  static constexpr const char* kSimplified[] = {"SimSun", "SimHei", "KaiTi", "MicrosoftYaHei"};
  static constexpr const char* kTraditional[] = {"MSMingLiU", "MicrosoftJhengHei"};
  switch (charset) {
    case Charset::ShiftJis:
      return kJapanese;
    case Charset::Hangul:
      return kKorean;
    case Charset::Gb2312:
      return kSimplified;
    case Charset::Big5:
      return kTraditional;
    default:
      return {};
  }
}

}  // namespace font
