#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "content/font/face/charsets.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "core/text/byte_string.h"

class CQX_FontMapper;

// The bits of a LOGFONT's lfPitchAndFamily.
namespace pitch_family {
inline constexpr uint8_t kPitchMask = 0x03;
inline constexpr uint8_t kFixed = 0x01;
inline constexpr uint8_t kFamilyMask = 0xF8;
inline constexpr uint8_t kRoman = 0x10;
inline constexpr uint8_t kScript = 0x40;
}  // namespace pitch_family

// What a LOGFONT says of the font itself. The name is in the system's code page.
struct SystemFontQuery {
  CQX_ByteString face_name = {};
  int weight = 0;
  bool italic = false;
  Charset charset = Charset::Default;
  uint8_t pitch_family = 0;
};

// One of the system's fonts, released with the last copy; null for none.
using SystemFontHandle = std::shared_ptr<void>;

// The installed fonts as the font mapper sees them. It is called under the face manager's lock.
class IQX_SystemFontInfo : public CQX_Object {
 public:
  static constexpr uint32_t kWholeFont = 0;

  // Null on a platform without one.
  static std::unique_ptr<IQX_SystemFontInfo> Create();
  virtual ~IQX_SystemFontInfo() = default;

  // Reports every face to CQX_FontMapper::AddInstalledFont.
  virtual void EnumerateFonts(CQX_FontMapper& mapper) = 0;
  // Sets `exact` when it has put the system's own font in the place of a standard one.
  virtual SystemFontHandle MatchFont(SystemFontQuery query, bool& exact) = 0;
  virtual SystemFontHandle FontByName(const CQX_ByteString& /*face_name*/) { return nullptr; }

  // The tag has its first character in the highest byte. Answers the number of bytes read, or for an empty buffer the
  // size of the table; 0 when there is no such table.
  virtual uint32_t ReadFontTable(const SystemFontHandle& font, uint32_t tag, std::span<uint8_t> buffer) = 0;
  virtual std::optional<CQX_ByteString> FaceName(const SystemFontHandle& font) = 0;
  virtual std::optional<Charset> FontCharset(const SystemFontHandle& font) = 0;
  virtual int FaceIndex(const SystemFontHandle& /*font*/) { return 0; }
  virtual void* NativeHandle(const SystemFontHandle& /*font*/) { return nullptr; }

  // All of a table; empty when it cannot be had.
  HeapBytes LoadFontTable(const SystemFontHandle& font, uint32_t tag) {
    HeapBytes table;
    if (!table.Allocate(ReadFontTable(font, tag, {})) || ReadFontTable(font, tag, table.Span()) != table.size())
      table.Reset();
    return table;
  }
};

inline constexpr uint32_t kNameTableTag = CQX_ByteStringView("name").GetTag();
