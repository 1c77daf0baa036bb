#pragma once

#include <optional>
#include <span>

#include "content/font/mapper/system_font_info.h"

// The Windows faces that stand in for CJK fonts which are not installed, told from words in their names.

namespace font {

// For the names of Gothic and Mincho fonts only.
std::optional<CQX_ByteString> MapJapaneseNameForDefaultCharset(CQX_ByteStringView name);
CQX_ByteString MapJapaneseName(const SystemFontQuery& query);
CQX_ByteString MapKoreanName(const SystemFontQuery& query);
// "KaiTi" and "FangSong" are the beginnings of several installed names.
CQX_ByteString MapSimplifiedChineseName(const SystemFontQuery& query);
CQX_ByteString MapTraditionalChineseName(const SystemFontQuery& query);
// Without blanks, best first; none for a charset that is not CJK.
std::span<const char* const> DefaultFacesOf(Charset charset);

}  // namespace font
