#pragma once

#include <string_view>

// Words that the names of CJK faces hold, in the code page that such names are written in.

namespace font::gbk {
inline constexpr std::string_view kKai = "\xBF\xAC";               // 楷
inline constexpr std::string_view kSong = "\xCB\xCE";              // 宋
inline constexpr std::string_view kHei = "\xBA\xDA";               // 黑
inline constexpr std::string_view kFangSong = "\xB7\xC2\xCB\xCE";  // 仿宋
}  // namespace font::gbk

namespace font::shift_jis {
inline constexpr std::string_view kGothic = "\x83\x53\x83\x56\x83\x62\x83\x4E";           // ゴシック
inline constexpr std::string_view kPGothic = "\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";  // Ｐゴシック
inline constexpr std::string_view kMincho = "\x96\xBE\x92\xA9";                           // 明朝
inline constexpr std::string_view kPMincho = "\x82\x6F\x96\xBE\x92\xA9";                  // Ｐ明朝
}  // namespace font::shift_jis

namespace font {

// Whether the name holds one of the words, byte for byte.
constexpr bool Holds(std::string_view name, const auto&... words) {
  return (... || (name.find(words) != name.npos));
}

}  // namespace font
