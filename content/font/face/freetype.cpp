/*
 * Opens faces from memory or from a file, and wraps the FreeType calls for charmaps, glyph names
 * and codes, metrics and raw tables. Both openers hold the engine's lock around OpenFace, and
 * FaceCloser takes it to close, because opening and closing change the library that the faces
 * share. The lookups and metric loaders take no lock themselves, so their callers have to hold it.
 */
#include "content/font/face/freetype.h"

#include <limits>
#include <memory>
#include <string>

#include "content/font/encoding/predefined_encodings.h"
#include "content/font/face/face_manager.h"
#include "content/font/face/font_face.h"
#include "core/io/bytes_cache.h"
#include "core/io/stream.h"
#include "graphics/graphics_engine.h"

#include FT_TRUETYPE_TABLES_H

namespace {

constexpr FT_UInt kPixelsPerEm = 64;
constexpr size_t kGlyphNameCapacity = 256;

QxMutex* EngineMutex() {
  CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get();
  return engine ? &engine->GetFontLock() : nullptr;
}

OwnedFace OpenFace(const FT_Open_Args& source, int face_index) {
  CQX_FaceManager* manager = CQX_FaceManager::Get();
  const FT_Library library = manager ? manager->InitFreeType() : nullptr;
  FT_Face opened = nullptr;
  // FreeType takes a negative index as a mere test of the format, so it is turned away.
  if (!library || face_index < 0 || FT_Open_Face(library, &source, face_index, &opened) != FT_Err_Ok)
    return nullptr;
  // Owned from here on, so that a failed size request closes the face again. A bitmap-only font
  // fails it when it has no strike of a matching size.
  OwnedFace face(opened);
  return FT_Set_Pixel_Sizes(opened, kPixelsPerEm, kPixelsPerEm) == FT_Err_Ok ? std::move(face) : nullptr;
}

// FreeType reads a file a few bytes at a time, which without a window costs a system call for each.
struct FileStream : FT_StreamRec {
  static constexpr size_t kWindowSize = 16384;

  // Small reads go through a window that starts at the wanted offset: in a large file, 100 bytes
  // at 5000 load 5000 to 21383, and the next 100 come from memory.
  bool Read(uint8_t* buffer, const ByteRange& range) const {
    if (range.size >= static_cast<int64_t>(kWindowSize) || !window)
      return file->ReadBlock(buffer, range.offset, range.size);
    if (window->CopyCached(buffer, range) == range)
      return true;
    window->LoadFromFile(file, range.offset, std::min<size_t>(kWindowSize, size - range.offset));
    return window->CopyCached(buffer, range) == range;
  }

  IQX_FileRead* file = nullptr;
  std::unique_ptr<IQX_BytesCache> window = CQX_ContinuousBytesCache::Create(kWindowSize);
};

// A count of 0 is a seek, for which 0 means success.
unsigned long ReadFromFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0 || offset >= stream->size)
    return 0;
  count = std::min(count, stream->size - offset);
  const ByteRange range = {static_cast<int64_t>(offset), static_cast<int64_t>(count)};
  return static_cast<const FileStream*>(stream)->Read(buffer, range) ? count : 0;
}

std::optional<font::GlyphMetrics> LoadGlyphMetrics(FT_Face face, uint32_t glyph) {
  if (!font::LoadUnscaledGlyph(face, glyph))
    return std::nullopt;
  const FT_Glyph_Metrics& metrics = face->glyph->metrics;
  const int64_t left = metrics.horiBearingX;
  const int64_t top = metrics.horiBearingY;
  const auto scale = [face](int64_t value) { return PDF_FontUnitsTo1000(value, face); };
  // Right and bottom are summed in font units and rounded once, not added up from rounded parts.
  return font::GlyphMetrics{{scale(left), scale(top), scale(left + metrics.width), scale(top - metrics.height)},
                            scale(metrics.horiAdvance)};
}

}  // namespace

void FaceCloser::operator()(FT_Face face) const {
  const font::EngineLock lock;
  FT_Done_Face(face);
}

OwnedFace QxNewMemoryFace(std::span<const uint8_t> data, int face_index) {
  if (data.empty() || data.size() > size_t{std::numeric_limits<int32_t>::max()})
    return nullptr;
  FT_Open_Args source = {};
  source.flags = FT_OPEN_MEMORY;
  // FreeType reads from this memory without a copy, so it has to stay in place until the face
  // closes.
  source.memory_base = data.data();
  source.memory_size = static_cast<FT_Long>(data.size());
  const font::EngineLock lock;
  return OpenFace(source, face_index);
}

OwnedFace QxOpenFaceFromFileRead(IQX_FileRead& file, int face_index) {
  const int64_t size = file.GetSize();
  if (size <= 0 || size > std::numeric_limits<int32_t>::max())
    return nullptr;
  auto stream = std::make_unique<FileStream>();
  stream->size = static_cast<unsigned long>(size);
  stream->file = &file;
  stream->read = ReadFromFile;
  FT_Open_Args source = {};
  source.flags = FT_OPEN_STREAM;
  source.stream = stream.get();
  const font::EngineLock lock;
  // The stream's `close` is still null during the opening. FreeType closes the stream when that
  // fails, and a deleter set earlier would free what the unique_ptr still owns. The file itself is
  // borrowed and has to outlive the face.
  OwnedFace face = OpenFace(source, face_index);
  // A font inside a wrapper gets a stream of FreeType's own; any other face takes ours along when it closes.
  if (face && face->stream == stream.get())
    stream.release()->close = [](FT_Stream closed) { delete static_cast<FileStream*>(closed); };
  return face;
}

int PDF_FontUnitsTo1000(int64_t value, FT_Face face) {
  const int units = face->units_per_EM;
  if (units == 0)
    return static_cast<int16_t>(value);
  const int half = units / 2;
  // Adding half rounds positive values to the nearest: 1239 at 2048 units gives 605.48, so 605.
  // Negative ones are then cut towards zero: -1239 gives -604.48, so -604.
  return SaturateToInt((static_cast<double>(value) * font::kEm + half) / units);
}

bool PDF_SelectCharmap(FT_Face face, font::CharmapId id) {
  for (const FT_CharMap charmap : font::Charmaps(face)) {
    if (font::CharmapId{charmap->platform_id, charmap->encoding_id} == id) {
      FT_Set_Charmap(face, charmap);
      return true;
    }
  }
  return false;
}

bool PDF_SelectNonUnicodeCharmap(FT_Face face) {
  const std::span<FT_CharMap> charmaps = font::Charmaps(face);
  // Looks at the first charmap alone. A Unicode one is passed over for the second, whatever that
  // is, so a face with a single Unicode charmap gives false.
  const size_t index = !charmaps.empty() && charmaps[0]->encoding == FT_ENCODING_UNICODE ? 1 : 0;
  if (index >= charmaps.size())
    return false;
  FT_Set_Charmap(face, charmaps[index]);
  return true;
}

namespace font {

EngineLock::EngineLock() : CQX_MutexGuard(EngineMutex()) {}

uint32_t GlyphOfName(FT_Face face, CQX_ByteStringView name) {
  return FT_Get_Name_Index(face, std::string(name).c_str());
}

CQX_ByteString NameOfGlyph(FT_Face face, uint32_t glyph) {
  char name[kGlyphNameCapacity] = {};
  return FT_Get_Glyph_Name(face, glyph, name, sizeof name) == FT_Err_Ok ? name : "";
}

// Code 0x41 is tried as 0x41, 0xF041, 0xF141 and 0xF241, and the first that has a glyph wins.
uint32_t GlyphOfSymbolCode(FT_Face face, uint32_t code) {
  for (const uint32_t page : {0x0000, 0xF000, 0xF100, 0xF200}) {
    if (const uint32_t glyph = FT_Get_Char_Index(face, page + code))
      return glyph;
  }
  return 0;
}

uint32_t GlyphOfMacRomanCharacter(FT_Face face, char32_t unicode, CQX_ByteStringView name) {
  // The code is looked up in the charmap selected at the time, so the caller has to select the Mac
  // Roman one first. Code 0 sends the search to the name instead.
  const uint32_t code = PDF_CharcodeFromUnicode(FT_ENCODING_APPLE_ROMAN, unicode);
  return code ? FT_Get_Char_Index(face, code) : GlyphOfName(face, name);
}

bool LoadUnscaledGlyph(FT_Face face, uint32_t glyph) {
  return FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) == FT_Err_Ok;
}

std::optional<GlyphMetrics> LoadFittedGlyphMetrics(const CQX_FontFace& face, uint32_t glyph, int width) {
  if (width == 0 || !face.HasSubstituteFlag(substitute_flag::kMultipleMaster))
    return LoadGlyphMetrics(face.GetHandle(), glyph);
  // The axes belong to a shared face, so the caller's lock has to last from here past the reset.
  // The metrics are copied out before it.
  face.AdjustMMParams(glyph, width, face.GetSubstitute()->weight);
  const std::optional<GlyphMetrics> metrics = LoadGlyphMetrics(face.GetHandle(), glyph);
  face.ResetMMParams();
  return metrics;
}

// The first call, without a buffer, only asks for the size. Nothing comes back when that fails, as
// for a missing table, but an empty array when the table itself could not be read.
std::optional<HeapBytes> LoadSfntTable(FT_Face face, FT_Tag tag) {
  FT_ULong size = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &size) != FT_Err_Ok)
    return std::nullopt;
  HeapBytes table;
  if (!table.Allocate(size) || FT_Load_Sfnt_Table(face, tag, 0, table.data(), &size) != FT_Err_Ok)
    table.Reset();
  return table;
}

}  // namespace font
