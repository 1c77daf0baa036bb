/*
 * Composites rows in two phases: Init does the work that is the same for each line, and
 * CompositeLine runs once per line. Init picks the row function and prepares the source as a
 * colour, a palette or a conversion buffer; CompositeLine adds the line's pointers and passes the
 * arguments to the vector row or the row function. A non-empty scratch_ is the signal that source
 * pixels are converted first. CompositeLine relies on an Init that returned true.
 */
#include "graphics/composite/row_compositor.h"

#include "graphics/simd/cpu_level.h"

namespace {

constexpr uint8_t kOpaqueAlpha = kOpaque;

template <class Byte>
Strided<Byte> AlphaOfLine(QxPixelFormat format, Byte* pixels, Byte* alpha_row) {
  // Argb keeps alpha as the fourth byte of each pixel, so it is read from offset 3 in steps of 4;
  // other alpha formats use their separate row.
  if (format == QxFormatArgb)
    return {pixels + 3, 4};
  return {IsAlphaFormat(format) ? alpha_row : nullptr, 1};
}

void Invert(const RowArgs& row) {
  for (int i = 0; i < row.width; ++i)
    row.dest[i] = 255 - row.dest[i];
}

}  // namespace

bool CQX_RowCompositor::UseVectorRows() {
  return QxHalHasCpuLevel(CpuLevelBit(CpuLevel::Sse42));
}

bool CQX_RowCompositor::Init(QxPixelFormat dest_format, const Source& source, int width, bool clipped,
                             const CompositeOptions& options) {
  request_ = {dest_format, source.format, options.blend, clipped, options.rgb_byte_order};
  translator_ = ColorTranslator(options.transform);
  constants_ = {};
  constants_.width = width;
  constants_.blend = options.blend;
  // Composite takes a filled buffer as an order to convert, so one left from an earlier Init must
  // go.
  scratch_.Reset();
  row_function_ = ChooseCompositeRow(request_);
  vector_row_ = {};
  if (!row_function_ || !PrepareSource(source, options.alpha_flag))
    return false;
  if (width >= VectorRow::kMinWidth && UseVectorRows())
    vector_row_ = VectorRow(request_, width, translator_.HasTransform() ? options.transform : nullptr);
  return true;
}

bool CQX_RowCompositor::PrepareSource(const Source& source, const AlphaFlag& alpha_flag) {
  const QxPixelFormat dest = request_.dest_format;
  if (source.format == kSolidColorSource || IsMaskFormat(source.format)) {
    const auto color = QxCompositorPrepareColor(dest, source.color, alpha_flag.cmyk, translator_);
    constants_.color = color.value_or(PixelBytes());
    constants_.color_alpha = alpha_flag.FillAlpha(source.color);
    return color.has_value();
  }
  if (IsMaskFormat(dest) || IsComponentFormat(dest))
    return true;
  if (!translator_.CanConvert(ColorModelOf(source.format), ColorModelOf(dest)))
    return false;
  // The palette entries are converted once here, so lines of these formats leave scratch_ empty.
  if (BitsPerPixel(source.format) <= 8) {
    palette_ = QxCompositorPreparePalette(source.format, dest, source.palette, translator_);
    return true;
  }
  const bool converts = translator_.HasTransform() || ColorModelOf(source.format) != PaintModelOf(dest);
  return !converts ||
         scratch_.AllocateUninitialized(CheckedSize(constants_.width) * ComponentCount(PaintModelOf(dest)));
}

RowArgs CQX_RowCompositor::ArgsFor(const LineBuffers& line) const {
  RowArgs row = constants_;
  row.dest = {line.dest, BytesPerPixel(request_.dest_format)};
  row.dest_alpha = AlphaOfLine(request_.dest_format, line.dest, line.dest_alpha);
  row.source = {line.source, BytesPerPixel(request_.source_format)};
  row.source_alpha = AlphaOfLine(request_.source_format, line.source, line.source_alpha);
  // Step 0 makes each pixel read the same opaque byte.
  if (IsAlphaFormat(request_.source_format) && !row.source_alpha.data)
    row.source_alpha = {&kOpaqueAlpha, 0};
  row.source_left = line.source_left;
  row.clip = line.clip;
  row.palette = palette_.data();
  return row;
}

// Only the colours move to scratch_; source_alpha keeps pointing into the line's own data.
void CQX_RowCompositor::ConvertSource(RowArgs& row) {
  const ColorModel model = PaintModelOf(request_.dest_format);
  translator_.ConvertRow(ColorModelOf(request_.source_format), row.source.data, row.source.step,  //
                         model, scratch_.data(), ComponentCount(model), row.width);
  row.source = {scratch_.data(), ComponentCount(model)};
}

void CQX_RowCompositor::Composite(RowArgs row) {
  const bool vector_converts = vector_row_.ConvertsSource();
  if (vector_converts && vector_row_.Composite(row))
    return;
  if (!scratch_.empty())
    ConvertSource(row);
  // A vector row that converts by itself has already had its try with the raw source. The row may
  // hold converted pixels by now, so it goes straight to the row function.
  if (vector_converts || !vector_row_.Composite(row))
    row_function_(row);
}

void CQX_RowCompositor::CompositeLine(const LineBuffers& line) {
  const RowArgs row = ArgsFor(line);
  // Direct colours meet 8-bit CMYK pixels as amounts of ink.
  const bool inverted = !scratch_.empty() && row.dest.step == 1 && IsCmykFormat(request_.dest_format);
  if (inverted)
    Invert(row);
  Composite(row);
  // Inverting twice restores pixels that were not painted: 40 becomes 215, then 40 again.
  if (inverted)
    Invert(row);
}
