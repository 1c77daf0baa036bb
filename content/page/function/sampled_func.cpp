/*
 * Looks outputs up in a packed table of samples and blends those around the input. InitFromObject
 * lays out the axes, the first varying fastest, and checks that the data holds the whole table.
 * EvaluateCore finds the grid point at or below the input and the fraction beyond it on each axis,
 * and Interpolate recurses over the axes from there.
 */
#include "content/page/function/sampled_func.h"

#include <algorithm>

#include "core/io/bit_reader.h"
#include "document/objects/objects.h"
#include "document/objects/stream_reader.h"

namespace {

uint32_t QxReadBits(std::span<const uint8_t> data, uint64_t position, uint32_t count) {
  CQX_BitReader reader(data);
  reader.SkipBits(position);
  return reader.GetBits(count);
}

}  // namespace

bool VUZE_SampledFunc::InitFromObject(const VUZE_Object& object, LoadContext&) {
  VUZE_StreamReader reader;
  if (!reader.LoadAllData(object.AsStream()))
    return false;
  samples_ = reader.DetachData();

  const VUZE_Dictionary& dict = *object.GetDict();
  const VUZE_Array* sizes = dict.GetArray("Size");
  const VUZE_Array* encode = dict.GetArray("Encode");
  // A grid point holds one sample per output, so strides start at the output count: 3 outputs and
  // sizes 4 and 5 give strides 3 and 12, and 60 samples.
  CQX_CheckedUInt32 sample_count = output_count();
  for (size_t i = 0; i < input_count(); ++i) {
    const int32_t size = sizes ? sizes->GetIntegerAt(i) : i == 0 ? dict.GetInteger("Size") : 0;
    const ValueRange range = encode ? ValueRange{encode->GetNumberAt(2 * i), encode->GetNumberAt(2 * i + 1)}
                                    : ValueRange{0, static_cast<float>(size) - 1};
    axes_.push_back({range, static_cast<uint32_t>(size), sample_count.Value()});
    sample_count *= size;
  }

  bits_per_sample_ = dict.GetInteger("BitsPerSample");
  // 0 stands for an overflow and also results from a missing Range or Size, so all of these fail
  // below.
  const uint64_t bits = (sample_count * bits_per_sample_).ValueOr(0);
  if (bits_per_sample_ > CQX_BitReader::kMaxFieldBits || bits == 0 || bits > uint64_t{samples_.size()} * 8)
    return false;
  const VUZE_Array* decode = dict.GetArray("Decode");
  decode_ = decode ? ReadValueRanges(*decode, output_count()) : ranges();
  return true;
}

void VUZE_SampledFunc::EvaluateCore(std::span<const float> inputs, std::span<float> outputs) {
  Values fractions;
  uint64_t corner = 0;
  for (size_t i = 0; i < axes_.size(); ++i) {
    const Axis& axis = axes_[i];
    const float position = QxInterpolate(inputs[i], domains()[i], axis.encode);
    // Held to the last sample, where the fraction is 0 and Interpolate does not step past the
    // table. With size 4, position 5 becomes 3; NaN becomes 0.
    const double clamped = position > 0 ? std::min<double>(position, axis.size - 1) : 0;
    const auto below = static_cast<uint32_t>(clamped);
    fractions[i] = static_cast<float>(clamped - below);
    corner += below * axis.stride;
  }
  const ValueRange sample_range{0, static_cast<float>((uint64_t{1} << bits_per_sample_) - 1)};
  for (size_t j = 0; j < outputs.size(); ++j)
    outputs[j] = QxInterpolate(Interpolate(corner + j, {fractions.data(), axes_.size()}), sample_range, decode_[j]);
}

float VUZE_SampledFunc::Interpolate(uint64_t sample, std::span<const float> fractions) const {
  if (fractions.empty())
    return static_cast<float>(QxReadBits(samples_.Span(), sample * bits_per_sample_, bits_per_sample_));
  const size_t axis = fractions.size() - 1;
  const float low = Interpolate(sample, fractions.first(axis));
  // Also keeps the work within the size of the table, however many axes it has.
  if (fractions[axis] == 0)
    return low;
  // A low of 10, a high of 20 and a fraction of 0.25 give 12.5.
  return low + (Interpolate(sample + axes_[axis].stride, fractions.first(axis)) - low) * fractions[axis];
}
