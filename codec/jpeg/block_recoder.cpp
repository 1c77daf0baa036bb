#include "codec/jpeg/block_recoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "codec/jpeg/decompressor.h"
#include "codec/jpeg/error_trap.h"

namespace jpeg {
namespace {

constexpr int kSide = DCTSIZE;
constexpr int kCoefficients = DCTSIZE2;
constexpr int kLevelShift = 128;
constexpr int kAllBits = 0xFF;
// The largest AC coefficient of 8-bit data that baseline coding holds (ISO/IEC 10918-1, F.1.2.2).
constexpr int kMostAc = 1023;
constexpr int kMostDc = 2047;
// Steps of one coefficient of the search that paints more samples under the area.
constexpr int kMostSteps = 256;
// Steps of the tabu search, beyond which a block tries other values of its loose samples; a stepped coefficient is
// not stepped again for 8 to 15 steps.
constexpr int kMostWalkSteps = 16;
constexpr int kTabuSteps = 8;
constexpr unsigned kTabuSpread = 8;
// Tries of other values of the loose samples, each rounded and then stepped up to 4 times where it misses fewer than
// 3 samples. Each value is moved by one of 16 sixteenths about it, and of its loose bits one in 64 is flipped at first,
// and twice as many every 64 tries, up to one in 2.
constexpr int kMostTries = 1 << 14;
constexpr int kTriedSteps = 4;
constexpr int kMostMissesToStep = 3;
constexpr unsigned kFirstFlipOdds = 64;
constexpr unsigned kLastFlipOdds = 2;
constexpr int kTriesAtOdds = 64;
// The odds halve every kTriesAtOdds tries, by a shift that stays within the bits of the odds.
constexpr int kMostOddsShift = std::numeric_limits<unsigned>::digits - 1;
constexpr unsigned kJitterSteps = 16;
// Transforms of one block beyond which it is taken never to meet its samples: a block of noisy data with one of its
// 64 samples loose takes a few thousand, at most some 40,000.
constexpr size_t kMostBlockTransforms = size_t{1} << 18;
// What libjpeg may hold of the coefficients, as when decoding.
constexpr long kMostMemory = 1 << 30;
// Of all blocks, the transforms tried, which take some seconds (a stencil of A4 at 600 dpi of noisy data, 3,918
// blocks under two markers, takes about one at the blocks' own scale, and some three with the reduced scales).
constexpr size_t kMostTransforms = size_t{1} << 21;
// Of those, what the searches that keep the reduced scales too may take: of one block, and of all, on average 2,048
// for each touched block but at least some 130,000 and at most half the bound. Where they find none, a large image so
// takes not many times longer than at the blocks' own scale alone (some 1,000 for a block of noisy data), and the
// searches at the blocks' own scale keep most of the bound. Nine in ten of the blocks that keep their reduced samples
// do so within the bound of one block.
constexpr size_t kMostReducedBlockTransforms = size_t{1} << 13;
constexpr size_t kMostReducedTransforms = kMostTransforms / 2;
constexpr size_t kReducedTransformsPerBlock = size_t{1} << 11;
constexpr size_t kLeastReducedTransforms = size_t{1} << 17;
constexpr int kMissWeight = kCoefficients + 1;
constexpr double kMostDistance = 256;
constexpr unsigned kChoiceSeed = 1;

using Block = std::array<int, kCoefficients>;
using Samples = std::array<double, kCoefficients>;

// The basis of the 8 by 8 DCT as libjpeg's inverse transform takes it, so that a block's coefficients are the sum of
// its samples over each basis function (ISO/IEC 10918-1, A.3.3).
const std::array<std::array<double, kSide>, kSide>& Basis() {
  static const auto basis = [] {
    std::array<std::array<double, kSide>, kSide> values{};
    for (int x = 0; x < kSide; ++x) {
      for (int u = 0; u < kSide; ++u)
        values[x][u] =
            (u == 0 ? std::numbers::sqrt2 / 2 : 1.0) / 2 * std::cos((2 * x + 1) * u * std::numbers::pi / (2 * kSide));
    }
    return values;
  }();
  return basis;
}

Samples Forward(const Samples& samples) {
  const auto& basis = Basis();
  Samples block{};
  for (int v = 0; v < kSide; ++v) {
    for (int u = 0; u < kSide; ++u) {
      double sum = 0;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
          sum += basis[x][u] * basis[y][v] * samples[y * kSide + x];
      }
      block[v * kSide + u] = sum;
    }
  }
  return block;
}

// The transform of each sample alone at one.
const std::array<Samples, kCoefficients>& UnitTransforms() {
  static const auto units = [] {
    std::array<Samples, kCoefficients> values{};
    for (int at = 0; at < kCoefficients; ++at) {
      Samples unit{};
      unit[at] = 1;
      values[at] = Forward(unit);
    }
    return values;
  }();
  return units;
}

// libjpeg's accurate integer inverse transform, the one that decoders take by default, of coefficients under a
// quantization of ones, with its limit of the samples' range (ISO/IEC 10918-1, A.3.3).
constexpr int kConstBits = 13;
constexpr int kPassBits = 2;
constexpr int kRangeMask = 1023;
constexpr int kCentre = 128;
constexpr int kCut = 512;
constexpr int64_t Fixed(double value) {
  return static_cast<int64_t>(value * (1 << kConstBits) + 0.5);
}

int64_t Descale(int64_t value, int bits) {
  return bits == 0 ? value : (value + (int64_t{1} << (bits - 1))) >> bits;
}

// The sample that libjpeg's table of limits gives for a value about the centre.
int Limited(int64_t value) {
  const int index = static_cast<int>(value & kRangeMask);
  if (index < kCentre)
    return kCentre + index;
  if (index < kCut)
    return kAllBits;
  if (index < kRangeMask + 1 - kCentre)
    return 0;
  return index - (kRangeMask + 1 - kCentre);
}

// One pass over eight values, `step` apart, of the even and odd parts of the transform.
template <typename Out>
void Butterfly(const int64_t* in, int step, int descale, Out&& out) {
  int64_t z2 = in[2 * step], z3 = in[6 * step];
  int64_t z1 = (z2 + z3) * Fixed(0.541196100);
  const int64_t tmp2 = z1 + z3 * -Fixed(1.847759065), tmp3 = z1 + z2 * Fixed(0.765366865);
  const int64_t tmp0 = (in[0] + in[4 * step]) * (int64_t{1} << kConstBits);
  const int64_t tmp1 = (in[0] - in[4 * step]) * (int64_t{1} << kConstBits);
  const int64_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  int64_t o0 = in[7 * step], o1 = in[5 * step], o2 = in[3 * step], o3 = in[1 * step];
  z1 = o0 + o3;
  z2 = o1 + o2;
  z3 = o0 + o2;
  int64_t z4 = o1 + o3;
  const int64_t z5 = (z3 + z4) * Fixed(1.175875602);
  o0 *= Fixed(0.298631336);
  o1 *= Fixed(2.053119869);
  o2 *= Fixed(3.072711026);
  o3 *= Fixed(1.501321110);
  z1 *= -Fixed(0.899976223);
  z2 *= -Fixed(2.562915447);
  z3 = z3 * -Fixed(1.961570560) + z5;
  z4 = z4 * -Fixed(0.390180644) + z5;
  o0 += z1 + z3;
  o1 += z2 + z4;
  o2 += z2 + z3;
  o3 += z1 + z4;
  out(0, Descale(tmp10 + o3, descale));
  out(7, Descale(tmp10 - o3, descale));
  out(1, Descale(tmp11 + o2, descale));
  out(6, Descale(tmp11 - o2, descale));
  out(2, Descale(tmp12 + o1, descale));
  out(5, Descale(tmp12 - o1, descale));
  out(3, Descale(tmp13 + o0, descale));
  out(4, Descale(tmp13 - o0, descale));
}

// The last pass's values before they are rounded, in units of a sample's 1 << kOutputBits.
constexpr int kOutputBits = kConstBits + kPassBits + 3;

// A decoder that scales JPEG data down as it decodes it, as mutool does where it draws an image at less than half its
// size, takes each block's samples at a half, a quarter or an eighth of its side from its lower coefficients alone, by
// libjpeg's reduced inverse transforms (that of a half leaves out the fifth row and column, that of a quarter the
// third, fifth and seventh). Their values before they are rounded, in units of a sample's 1 << `bits`, of
// coefficients under a quantization of ones.
constexpr int kScales = 3;
constexpr std::array<int, kScales> kReducedSides = {4, 2, 1};
constexpr int kReducedSamples = 4 * 4 + 2 * 2 + 1;
constexpr double kSamples = kCoefficients + kReducedSamples + 1;
// How far the samples of a block reconciled with its reduced samples may lie from the centre, and within how much of a
// sample's value one is rounded to it.
constexpr double kFreeReach = 3 * kLevelShift;
constexpr double kWithinRounding = 0.45;

struct Reduced {
  std::array<int64_t, 4 * 4> values{};
  int bits = 0;
};

// A column or row of the reduced transform of a half's side, of the eight values `step` apart.
template <typename Out>
void HalfPass(const int64_t* in, int step, int descale, Out&& out) {
  const int64_t tmp0 = in[0] * (int64_t{1} << (kConstBits + 1));
  const int64_t tmp2 = in[2 * step] * Fixed(1.847759065) + in[6 * step] * -Fixed(0.765366865);
  const int64_t tmp10 = tmp0 + tmp2, tmp12 = tmp0 - tmp2;
  const int64_t z1 = in[7 * step], z2 = in[5 * step], z3 = in[3 * step], z4 = in[1 * step];
  const int64_t odd0 =
      z1 * -Fixed(0.211164243) + z2 * Fixed(1.451774981) + z3 * -Fixed(2.172734803) + z4 * Fixed(1.061594337);
  const int64_t odd2 =
      z1 * -Fixed(0.509795579) + z2 * -Fixed(0.601344887) + z3 * Fixed(0.899976223) + z4 * Fixed(2.562915447);
  out(0, Descale(tmp10 + odd2, descale));
  out(3, Descale(tmp10 - odd2, descale));
  out(1, Descale(tmp12 + odd0, descale));
  out(2, Descale(tmp12 - odd0, descale));
}

// A column or row of the reduced transform of a quarter's side.
template <typename Out>
void QuarterPass(const int64_t* in, int step, int descale, Out&& out) {
  const int64_t tmp10 = in[0] * (int64_t{1} << (kConstBits + 2));
  const int64_t tmp0 = in[7 * step] * -Fixed(0.720959822) + in[5 * step] * Fixed(0.850430095) +
                       in[3 * step] * -Fixed(1.272758580) + in[1 * step] * Fixed(3.624509785);
  out(0, Descale(tmp10 + tmp0, descale));
  out(1, Descale(tmp10 - tmp0, descale));
}

Reduced ReducedUnrounded(const Block& block, int side) {
  Reduced reduced;
  if (side == 1) {
    reduced.values[0] = block[0];
    reduced.bits = 3;
    return reduced;
  }
  std::array<int64_t, kCoefficients> in{}, middle{};
  std::ranges::copy(block, in.begin());
  const int shift = side == 4 ? 1 : 2;
  const auto pass = [&](const int64_t* values, int step, int descale, auto&& out) {
    if (side == 4)
      HalfPass(values, step, descale, out);
    else
      QuarterPass(values, step, descale, out);
  };
  for (int column = 0; column < kSide; ++column) {
    pass(&in[column], kSide, kConstBits - kPassBits + shift,
         [&](int row, int64_t value) { middle[row * kSide + column] = value; });
  }
  for (int row = 0; row < side; ++row) {
    pass(&middle[row * kSide], 1, 0, [&](int column, int64_t value) { reduced.values[row * side + column] = value; });
  }
  reduced.bits = kConstBits + kPassBits + 3 + shift;
  return reduced;
}

std::array<int64_t, kCoefficients> Unrounded(const Block& block) {
  std::array<int64_t, kCoefficients> in{}, middle{}, values{};
  std::ranges::copy(block, in.begin());
  for (int column = 0; column < kSide; ++column) {
    Butterfly(&in[column], kSide, kConstBits - kPassBits,
              [&](int row, int64_t value) { middle[row * kSide + column] = value; });
  }
  for (int row = 0; row < kSide; ++row)
    Butterfly(&middle[row * kSide], 1, 0, [&](int column, int64_t value) { values[row * kSide + column] = value; });
  return values;
}

// Of each reduced sample of a block at a reduced side, its weight of each sample of the block, in real arithmetic.
using ReducedMap = std::array<Samples, 4 * 4>;
const ReducedMap& ReducedWeights(int side) {
  static const auto maps = [] {
    // The transform of one coefficient at a large value, so that rounding is lost in it.
    constexpr int kLarge = 1 << 16;
    std::array<ReducedMap, kScales> values{};
    for (int at = 0; at < kScales; ++at) {
      std::array<Samples, 4 * 4> of_coefficients{};
      for (int k = 0; k < kCoefficients; ++k) {
        Block block{};
        block[k] = kLarge;
        const Reduced reduced = ReducedUnrounded(block, kReducedSides[at]);
        for (int c = 0; c < kReducedSides[at] * kReducedSides[at]; ++c)
          of_coefficients[c][k] = static_cast<double>(reduced.values[c]) / kLarge / (int64_t{1} << reduced.bits);
      }
      for (int c = 0; c < kReducedSides[at] * kReducedSides[at]; ++c) {
        for (int sample = 0; sample < kCoefficients; ++sample) {
          double sum = 0;
          for (int k = 0; k < kCoefficients; ++k)
            sum += of_coefficients[c][k] * UnitTransforms()[sample][k];
          values[at][c][sample] = sum;
        }
      }
    }
    return values;
  }();
  return maps[side == 4 ? 0 : side == 2 ? 1 : 2];
}

// One reduced sample that a block must give: its weights of the block's samples and its value about the centre.
struct ReducedTarget {
  const Samples* weights = nullptr;
  double value = 0;
};

// The samples, each within its bounds, moved to give every target, or as near as the bounds allow: by turns, moved by
// the least, in the sum of their squares, that gives the targets, and brought back within their bounds, which meets
// both where both can be met. A small multiple of the identity keeps the system solvable where targets depend on one
// another, as the mean of the samples at each reduced scale is the same.
constexpr int kReconcileSteps = 32;
constexpr double kReconciled = 0.25;
Samples Reconciled(Samples samples, const Samples& lowest, const Samples& highest,
                   const std::vector<ReducedTarget>& targets) {
  constexpr double kRegularity = 1e-6;
  const size_t count = targets.size();
  if (count == 0)
    return samples;
  // The system's matrix, inverted once by Gauss-Jordan elimination with partial pivoting.
  std::vector<double> matrix(count * count), inverse(count * count);
  for (size_t row = 0; row < count; ++row) {
    inverse[row * count + row] = 1;
    for (size_t column = 0; column < count; ++column) {
      double sum = row == column ? kRegularity : 0;
      for (int sample = 0; sample < kCoefficients; ++sample)
        sum += (*targets[row].weights)[sample] * (*targets[column].weights)[sample];
      matrix[row * count + column] = sum;
    }
  }
  for (size_t pivot = 0; pivot < count; ++pivot) {
    size_t largest = pivot;
    for (size_t row = pivot + 1; row < count; ++row) {
      if (std::abs(matrix[row * count + pivot]) > std::abs(matrix[largest * count + pivot]))
        largest = row;
    }
    if (!(std::abs(matrix[largest * count + pivot]) > 0))
      return samples;
    for (size_t column = 0; column < count; ++column) {
      std::swap(matrix[pivot * count + column], matrix[largest * count + column]);
      std::swap(inverse[pivot * count + column], inverse[largest * count + column]);
    }
    const double scale = matrix[pivot * count + pivot];
    for (size_t column = 0; column < count; ++column) {
      matrix[pivot * count + column] /= scale;
      inverse[pivot * count + column] /= scale;
    }
    for (size_t row = 0; row < count; ++row) {
      const double factor = matrix[row * count + pivot];
      if (row == pivot || factor == 0)
        continue;
      for (size_t column = 0; column < count; ++column) {
        matrix[row * count + column] -= factor * matrix[pivot * count + column];
        inverse[row * count + column] -= factor * inverse[pivot * count + column];
      }
    }
  }
  std::vector<double> errors(count);
  for (int step = 0; step < kReconcileSteps; ++step) {
    double largest_error = 0;
    for (size_t row = 0; row < count; ++row) {
      double value = 0;
      for (int sample = 0; sample < kCoefficients; ++sample)
        value += (*targets[row].weights)[sample] * samples[sample];
      errors[row] = targets[row].value - value;
      largest_error = std::max(largest_error, std::abs(errors[row]));
    }
    if (largest_error < kReconciled)
      break;
    for (size_t row = 0; row < count; ++row) {
      double weight = 0;
      for (size_t column = 0; column < count; ++column)
        weight += inverse[row * count + column] * errors[column];
      for (int sample = 0; sample < kCoefficients; ++sample)
        samples[sample] += weight * (*targets[row].weights)[sample];
    }
    for (int sample = 0; sample < kCoefficients; ++sample)
      samples[sample] = std::clamp(samples[sample], lowest[sample], highest[sample]);
  }
  return samples;
}

int Sample(int64_t unrounded) {
  return Limited(Descale(unrounded, kOutputBits));
}

// The coefficients of one component's data, dequantized, and libjpeg's arrays of them, which the writer reads.
class CoefficientReader {
 public:
  CoefficientReader() {
    info_.err = &errors_;
    created_ = errors_.Run([this] { jpeg_create_decompress(&info_); });
    if (created_)
      info_.mem->max_memory_to_use = kMostMemory;
  }
  ~CoefficientReader() {
    if (created_)
      jpeg_destroy_decompress(&info_);
  }
  CoefficientReader(const CoefficientReader&) = delete;
  CoefficientReader& operator=(const CoefficientReader&) = delete;

  bool Read(std::span<const uint8_t> source) {
    if (!created_ || source.empty())
      return false;
    bool is_usable = false;
    if (!errors_.Run([&] {
          jpeg_mem_src(&info_, source.data(), static_cast<unsigned long>(source.size()));
          jpeg_read_header(&info_, TRUE);
          is_usable = info_.num_components == 1 && info_.data_precision == BITS_IN_JSAMPLE;
          if (is_usable)
            arrays_ = jpeg_read_coefficients(&info_);
        }) ||
        !is_usable || !arrays_ || errors_.HasFilledIn())
      return false;
    const jpeg_component_info& component = info_.comp_info[0];
    if (!component.quant_table)
      return false;
    blocks_wide_ = static_cast<int>(component.width_in_blocks);
    blocks_high_ = static_cast<int>(component.height_in_blocks);
    blocks_.resize(static_cast<size_t>(blocks_wide_) * blocks_high_);
    const std::span<const UINT16> quantization(component.quant_table->quantval, kCoefficients);
    for (int row = 0; row < blocks_high_; ++row) {
      JBLOCKARRAY blocks = nullptr;
      if (!Access(row, FALSE, blocks))
        return false;
      for (int column = 0; column < blocks_wide_; ++column) {
        for (int k = 0; k < kCoefficients; ++k)
          blocks_[static_cast<size_t>(row) * blocks_wide_ + column][k] = blocks[0][column][k] * quantization[k];
      }
    }
    return true;
  }

  // The data again with `blocks` under a quantization of ones, or nothing where a coefficient is beyond its range.
  std::optional<HeapBytes> Write(const std::vector<Block>& blocks) {
    for (int row = 0; row < blocks_high_; ++row) {
      JBLOCKARRAY stored = nullptr;
      if (!Access(row, TRUE, stored))
        return std::nullopt;
      for (int column = 0; column < blocks_wide_; ++column) {
        const Block& block = blocks[static_cast<size_t>(row) * blocks_wide_ + column];
        for (int k = 0; k < kCoefficients; ++k) {
          const int most = k == 0 ? kMostDc : kMostAc;
          if (block[k] < -most || block[k] > most)
            return std::nullopt;
          stored[0][column][k] = static_cast<JCOEF>(block[k]);
        }
      }
    }
    ErrorTrap errors;
    jpeg_compress_struct info{};
    info.err = &errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (!errors.Run([&] { jpeg_create_compress(&info); }))
      return std::nullopt;
    const bool written = errors.Run([&] {
      jpeg_mem_dest(&info, &buffer, &size);
      jpeg_copy_critical_parameters(&info_, &info);
      for (JQUANT_TBL* table : info.quant_tbl_ptrs) {
        if (table)
          std::fill_n(table->quantval, kCoefficients, UINT16{1});
      }
      info.optimize_coding = TRUE;
      jpeg_write_coefficients(&info, arrays_);
      jpeg_finish_compress(&info);
    });
    jpeg_destroy_compress(&info);
    const std::unique_ptr<unsigned char, void (*)(void*)> owner(buffer, std::free);
    HeapBytes data;
    if (!written || !data.CopyFrom({buffer, size}))
      return std::nullopt;
    return data;
  }

  int Width() const { return static_cast<int>(info_.image_width); }
  int Height() const { return static_cast<int>(info_.image_height); }
  int BlocksWide() const { return blocks_wide_; }
  int BlocksHigh() const { return blocks_high_; }
  const std::vector<Block>& Blocks() const { return blocks_; }

 private:
  bool Access(int row, boolean writable, JBLOCKARRAY& blocks) {
    return errors_.Run([&] {
      blocks = (*info_.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info_), arrays_[0],
                                                static_cast<JDIMENSION>(row), 1, writable);
    });
  }

  ErrorTrap errors_;
  jpeg_decompress_struct info_{};
  bool created_ = false;
  jvirt_barray_ptr* arrays_ = nullptr;
  int blocks_wide_ = 0;
  int blocks_high_ = 0;
  std::vector<Block> blocks_;
};

// The samples of data of one component of `width` by `height`, decoded at a `down_scale`th of its side as libjpeg
// scales it, at which it is of `width` and `height` divided by the scale and rounded up.
std::optional<HeapBytes> Decoded(std::span<const uint8_t> data, int width, int height, int down_scale = 1) {
  Decompressor decompressor(Decompressor::Source::WholeWithEndMarker);
  decompressor.Input(data);
  HeapBytes samples;
  const int scaled_width = (width + down_scale - 1) / down_scale,
            scaled_height = (height + down_scale - 1) / down_scale;
  if (decompressor.ReadHeader() != JpegHeaderStatus::Done || decompressor.Info().num_components != 1 ||
      static_cast<int>(decompressor.Info().image_width) != width ||
      static_cast<int>(decompressor.Info().image_height) != height || !decompressor.Start(down_scale) ||
      static_cast<int>(decompressor.Info().output_width) != scaled_width ||
      static_cast<int>(decompressor.Info().output_height) != scaled_height ||
      !samples.Allocate(static_cast<size_t>(scaled_width) * scaled_height))
    return std::nullopt;
  for (int y = 0; y < scaled_height; ++y) {
    if (!decompressor.ReadRow(samples.Span().subspan(static_cast<size_t>(y) * scaled_width, scaled_width)))
      return std::nullopt;
  }
  if (decompressor.HasFilledInRows())
    return std::nullopt;
  return samples;
}

// Of a decoded sample, how far it lies from the nearest that has the bits `bits` of `wanted`.
int Miss(int bits, int wanted, int decoded) {
  const int wanted_bits = wanted & bits;
  if ((decoded & bits) == wanted_bits)
    return 0;
  // The samples that have those bits are the wanted bits with any set of the others, so only those sets are walked,
  // as this is taken for each sample every time a block is tried; of two as near, the lower.
  const int loose = ~bits & kAllBits;
  int nearest = wanted_bits - decoded;
  for (int others = loose; others != 0; others = (others - 1) & loose) {
    const int value = wanted_bits | others;
    if (std::abs(value - decoded) < std::abs(nearest) ||
        (std::abs(value - decoded) == std::abs(nearest) && value - decoded < nearest))
      nearest = value - decoded;
  }
  return nearest;
}

// The data decoded at one reduced scale, as it was, and the bits of each of its samples that must stay as they were.
struct ReducedScale {
  int side = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> wanted;
  std::vector<uint8_t> kept;
};

// What a touched block keeps of its reduced samples: every bit that stands for pixels beside every touched bit, or
// only the samples all of whose bits do so, which less often constrains the samples under the area beyond what they
// can meet, or nothing.
enum class ReducedKeep : uint8_t { kNothing, kWholeSamples, kEveryBit };

int KeptBits(ReducedKeep keeps, uint8_t kept) {
  switch (keeps) {
    case ReducedKeep::kEveryBit:
      return kept;
    case ReducedKeep::kWholeSamples:
      return kept == kAllBits ? kAllBits : 0;
    case ReducedKeep::kNothing:
      break;
  }
  return 0;
}

// Of data whose samples viewers read as rows of `bits_wide` bits, what each reduced scale keeps: a decoder that scales
// the data down reads the samples that it gives as rows of bits of the image scaled down, so a bit of them stays where
// the pixels of the image that it stands for hold no touched bit. The samples that `touched` covers are read so.
std::array<ReducedScale, kScales> ReducedScales(const std::vector<Block>& blocks, int blocks_wide, int width,
                                                int height, std::span<const uint8_t> touched, int bits_wide) {
  std::array<ReducedScale, kScales> scales;
  const size_t row_bytes = (static_cast<size_t>(bits_wide) + kSide - 1) / kSide;
  const size_t rows = row_bytes == 0 ? 0 : touched.size() / row_bytes;
  for (int at = 0; at < kScales; ++at) {
    ReducedScale& scale = scales[at];
    scale.side = kReducedSides[at];
    const int factor = kSide / scale.side;
    scale.width = (width + factor - 1) / factor;
    scale.height = (height + factor - 1) / factor;
    const size_t size = static_cast<size_t>(scale.width) * scale.height;
    scale.wanted.assign(size, 0);
    scale.kept.assign(size, 0);
    for (size_t index = 0; index < blocks.size(); ++index) {
      const Reduced reduced = ReducedUnrounded(blocks[index], scale.side);
      const int column = static_cast<int>(index % blocks_wide), row = static_cast<int>(index / blocks_wide);
      for (int v = 0; v < scale.side && row * scale.side + v < scale.height; ++v) {
        for (int u = 0; u < scale.side && column * scale.side + u < scale.width; ++u) {
          scale.wanted[static_cast<size_t>(row * scale.side + v) * scale.width + column * scale.side + u] =
              static_cast<uint8_t>(Limited(Descale(reduced.values[v * scale.side + u], reduced.bits)));
        }
      }
    }
    // The bits of the image scaled down that stand for a touched bit, in its rows of bytes.
    const size_t scaled_bits = (static_cast<size_t>(bits_wide) + factor - 1) / factor;
    const size_t scaled_row_bytes = (scaled_bits + kSide - 1) / kSide;
    const size_t scaled_rows = (rows + factor - 1) / factor;
    std::vector<uint8_t> scaled_touched(scaled_row_bytes * scaled_rows);
    for (size_t i = 0; i < rows * row_bytes; ++i) {
      for (int bit = 0; touched[i] && bit < kSide; ++bit) {
        const size_t x = i % row_bytes * kSide + bit;
        if (!(touched[i] & (0x80 >> bit)) || x >= static_cast<size_t>(bits_wide))
          continue;
        const size_t scaled_x = x / factor;
        scaled_touched[i / row_bytes / factor * scaled_row_bytes + scaled_x / kSide] |=
            static_cast<uint8_t>(0x80 >> (scaled_x % kSide));
      }
    }
    for (size_t i = 0; i < std::min(size, scaled_touched.size()); ++i)
      scale.kept[i] = static_cast<uint8_t>(~scaled_touched[i]);
  }
  return scales;
}

}  // namespace

std::optional<HeapBytes> RecodeBlocks(std::span<const uint8_t> source, std::span<const uint8_t> samples,
                                      std::span<const uint8_t> touched, int bits_wide) {
  CoefficientReader reader;
  if (touched.size() != samples.size() || !reader.Read(source))
    return std::nullopt;
  const int width = reader.Width(), height = reader.Height();
  std::optional<HeapBytes> wanted = Decoded(source, width, height);
  if (!wanted || samples.size() > wanted->size())
    return std::nullopt;
  const int blocks_wide = reader.BlocksWide();
  if (blocks_wide * kSide < width || reader.BlocksHigh() * kSide < height)
    return std::nullopt;
  std::vector<uint8_t> is_touched(reader.Blocks().size());
  // The bits of each sample that must come out as wanted: all but those touched.
  std::vector<uint8_t> kept(wanted->size(), kAllBits);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!touched[i])
      continue;
    (*wanted)[i] = samples[i];
    kept[i] = static_cast<uint8_t>(~touched[i]);
    const size_t x = i % width, y = i / width;
    is_touched[y / kSide * blocks_wide + x / kSide] = 1;
  }
  const std::array<ReducedScale, kScales> scales =
      ReducedScales(reader.Blocks(), blocks_wide, width, height, touched, std::max(bits_wide, 0));
  // Of each touched block, what it keeps of what a decoder that scales it down draws beside the area.
  std::vector<ReducedKeep> keeps_reduced(reader.Blocks().size(), ReducedKeep::kNothing);
  const auto miss = [&](size_t at, int decoded) { return Miss(kept[at], (*wanted)[at], decoded); };
  // The samples of a block about their centre, those beyond the frame's edge repeating the last.
  const auto block_samples = [&](size_t index) {
    const int column = static_cast<int>(index % blocks_wide), row = static_cast<int>(index / blocks_wide);
    Samples values{};
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int sx = std::min(column * kSide + x, width - 1), sy = std::min(row * kSide + y, height - 1);
        values[y * kSide + x] = (*wanted)[static_cast<size_t>(sy) * width + sx] - kLevelShift;
      }
    }
    return values;
  };
  // Each touched block starts from the rounded transform of its samples and steps one coefficient by one at a time,
  // and then tries other values of its loose samples, until none misses. It does so first keeping its samples at the
  // reduced scales too, and where that finds none, at its own scale alone.
  std::vector<Block> blocks = reader.Blocks();
  std::minstd_rand choices(kChoiceSeed);
  size_t transforms = 0;
  // Of those, what the searches that keep the reduced scales took, and what they may take of all.
  size_t reduced_transforms = 0;
  const size_t reduced_allowance = std::min(
      kMostReducedTransforms, std::max(kLeastReducedTransforms, static_cast<size_t>(std::ranges::count(is_touched, 1)) *
                                                                    kReducedTransformsPerBlock));
  for (size_t index = 0; index < blocks.size(); ++index) {
    if (!is_touched[index])
      continue;
    const int column = static_cast<int>(index % blocks_wide), row = static_cast<int>(index / blocks_wide);
    // A sample that misses counts more than all those of the block that keep their bits but not the painted ones, so
    // that what lies under the area comes out painted where it can.
    bool counts_paint = false;
    ReducedKeep counts_reduced = ReducedKeep::kNothing;
    // How far a value lies from the nearest sample that keeps the bits, which guides the steps where the count of
    // misses stays the same; it adds less than one miss over all samples of the block.
    const auto distance = [](double value, int nearest) {
      return std::min(std::abs(value - nearest), kMostDistance) / kMostDistance / kSamples;
    };
    const auto misses_of = [&](const Block& block) {
      ++transforms;
      // A block that baseline coding cannot hold misses more than any other.
      for (int k = 0; k < kCoefficients; ++k) {
        if (std::abs(block[k]) > (k == 0 ? kMostDc : kMostAc))
          return std::numeric_limits<double>::max();
      }
      const std::array<int64_t, kCoefficients> unrounded = Unrounded(block);
      double misses = 0;
      for (int y = 0; y < kSide && row * kSide + y < height; ++y) {
        for (int x = 0; x < kSide && column * kSide + x < width; ++x) {
          const size_t at = static_cast<size_t>(row * kSide + y) * width + column * kSide + x;
          const int sample = Sample(unrounded[y * kSide + x]);
          const int missed = miss(at, sample);
          if (missed == 0) {
            misses += counts_paint && sample != (*wanted)[at];
            continue;
          }
          const double value = static_cast<double>(unrounded[y * kSide + x]) / (int64_t{1} << kOutputBits) + kCentre;
          misses += kMissWeight + distance(value, sample + missed);
        }
      }
      for (const ReducedScale& scale : scales) {
        if (counts_reduced == ReducedKeep::kNothing)
          break;
        const Reduced reduced = ReducedUnrounded(block, scale.side);
        for (int v = 0; v < scale.side && row * scale.side + v < scale.height; ++v) {
          for (int u = 0; u < scale.side && column * scale.side + u < scale.width; ++u) {
            const size_t at = static_cast<size_t>(row * scale.side + v) * scale.width + column * scale.side + u;
            const int64_t value = reduced.values[v * scale.side + u];
            const int sample = Limited(Descale(value, reduced.bits));
            const int bits = KeptBits(counts_reduced, scale.kept[at]);
            // Bits that the block need not keep count as a painted sample does, so that it keeps them where it can.
            if (bits != scale.kept[at] && Miss(scale.kept[at], scale.wanted[at], sample) != 0)
              ++misses;
            const int missed = bits ? Miss(bits, scale.wanted[at], sample) : 0;
            if (missed != 0)
              misses += kMissWeight +
                        distance(static_cast<double>(value) / (int64_t{1} << reduced.bits) + kCentre, sample + missed);
          }
        }
      }
      return misses;
    };
    // The step of one coefficient of `block` by one that misses fewest, where one misses fewer than `best`.
    const auto best_step = [&](Block& block, double& best, int& best_coefficient, int& best_change) {
      for (int k = 0; k < kCoefficients; ++k) {
        for (const int change : {-1, 1}) {
          block[k] += change;
          const double now = misses_of(block);
          block[k] -= change;
          if (now < best) {
            best = now;
            best_coefficient = k;
            best_change = change;
          }
        }
      }
    };
    // Steps of `block` that each miss fewer than `missed`, up to `most_steps` of them while `goes_on` holds.
    const auto descend = [&](Block& block, double& missed, int most_steps, const auto& goes_on) {
      for (int step = 0; step < most_steps && goes_on(missed); ++step) {
        double best = missed;
        int best_coefficient = -1, best_change = 0;
        best_step(block, best, best_coefficient, best_change);
        if (best_coefficient < 0)
          return;
        block[best_coefficient] += best_change;
        missed = best;
      }
    };
    // The samples that the block's search starts from: the paint under the area and what it keeps beside it, and,
    // where it keeps its reduced samples too, the samples that lie wholly under the area moved by the least that gives
    // those: they then take what the reduced scales showed beside the area, and nothing else of what lay under it.
    const auto start_samples = [&] {
      Samples painted = block_samples(index);
      if (counts_reduced == ReducedKeep::kNothing)
        return painted;
      // Each sample is bound to the values that keep its bits, before they are rounded and limited to the samples'
      // range, and a sample that keeps all of them starts from its value as the data gave it before the decoder
      // limited it: the reduced scales show what lay beyond the range too, where sharp edges ring. Samples that lie
      // wholly under the area start from the paint and are bound to what baseline coding holds.
      const std::array<int64_t, kCoefficients> unlimited = Unrounded(reader.Blocks()[index]);
      Samples lowest{}, highest{};
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const int at = y * kSide + x;
          lowest[at] = -kFreeReach;
          highest[at] = kFreeReach;
          if (row * kSide + y >= height || column * kSide + x >= width)
            continue;
          const size_t sample = static_cast<size_t>(row * kSide + y) * width + column * kSide + x;
          const int bits = kept[sample], value = (*wanted)[sample];
          if (bits == 0)
            continue;
          if (bits == kAllBits)
            painted[at] = static_cast<double>(unlimited[at]) / (int64_t{1} << kOutputBits);
          // Of the values that keep the bits, the run about the sample's own: where the loose bits are the low ones,
          // all that they take, and otherwise the sample's value alone; a run that reaches an end of the range
          // goes on beyond it.
          const int loose = ~bits & kAllBits;
          const bool loose_are_low = (loose & (loose + 1)) == 0;
          const int least = loose_are_low ? value & bits : value, most = loose_are_low ? value | loose : value;
          lowest[at] = least == 0 ? -kFreeReach : least - kLevelShift - kWithinRounding;
          highest[at] = most == kAllBits ? kFreeReach : most - kLevelShift + kWithinRounding;
          painted[at] = std::clamp(painted[at], lowest[at], highest[at]);
        }
      }
      std::vector<ReducedTarget> targets;
      for (const ReducedScale& scale : scales) {
        for (int v = 0; v < scale.side && row * scale.side + v < scale.height; ++v) {
          for (int u = 0; u < scale.side && column * scale.side + u < scale.width; ++u) {
            const size_t at = static_cast<size_t>(row * scale.side + v) * scale.width + column * scale.side + u;
            if (scale.kept[at] == kAllBits)
              targets.push_back({&ReducedWeights(scale.side)[v * scale.side + u], scale.wanted[at] - 0.0 - kCentre});
          }
        }
      }
      return Reconciled(painted, lowest, highest, targets);
    };
    // The search for the block, true where it meets every sample.
    const auto search = [&](Block& block) {
      const size_t block_start = transforms;
      const Samples wanted_samples = start_samples();
      const Samples start = Forward(wanted_samples);
      std::ranges::transform(start, block.begin(), [](double value) { return static_cast<int>(std::lround(value)); });
      double misses = misses_of(block);
      // A tabu search: each step takes the step of one coefficient by one that misses fewest, also where it misses
      // more, among the coefficients not stepped in the last few steps, unless it misses fewer than any block yet,
      // and the block that missed fewest is kept.
      std::array<int, kCoefficients> free_at{};
      Block fewest = block;
      double fewest_misses = misses;
      for (int step = 0; misses >= kMissWeight && step < kMostWalkSteps && transforms < kMostTransforms; ++step) {
        double best = std::numeric_limits<double>::infinity();
        int best_coefficient = -1, best_change = 0;
        for (int k = 0; k < kCoefficients; ++k) {
          for (const int change : {-1, 1}) {
            block[k] += change;
            const double now = misses_of(block);
            block[k] -= change;
            if (now < best && (free_at[k] <= step || now < fewest_misses)) {
              best = now;
              best_coefficient = k;
              best_change = change;
            }
          }
        }
        if (best_coefficient < 0)
          break;
        block[best_coefficient] += best_change;
        misses = best;
        free_at[best_coefficient] = step + kTabuSteps + static_cast<int>(choices() % kTabuSpread);
        if (misses < fewest_misses) {
          fewest = block;
          fewest_misses = misses;
        }
      }
      block = fewest;
      misses = fewest_misses;
      // Where that found none, the samples whose bits are not all kept take other values that keep their bits, each
      // try rounding the transform of them all, and then a few single steps: those samples lend the block the freedom
      // that noisy data, with few coefficients to spare, lacks.
      std::vector<int> loose;
      for (int y = 0; y < kSide && misses >= kMissWeight; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const bool is_beyond = row * kSide + y >= height || column * kSide + x >= width;
          if (is_beyond || kept[static_cast<size_t>(row * kSide + y) * width + column * kSide + x] != kAllBits)
            loose.push_back(y * kSide + x);
        }
      }
      const size_t most_block_transforms =
          counts_reduced != ReducedKeep::kNothing ? kMostReducedBlockTransforms : kMostBlockTransforms;
      for (int attempt = 0; misses >= kMissWeight && !loose.empty() && attempt < kMostTries &&
                            transforms < kMostTransforms && transforms - block_start < most_block_transforms;
           ++attempt) {
        Samples shifted = start;
        const unsigned flip_odds =
            std::max(kLastFlipOdds, kFirstFlipOdds >> std::min(attempt / kTriesAtOdds, kMostOddsShift));
        for (const int at : loose) {
          const int y = at / kSide, x = at % kSide;
          const bool is_beyond = row * kSide + y >= height || column * kSide + x >= width;
          const int bits = is_beyond ? 0 : kept[static_cast<size_t>(row * kSide + y) * width + column * kSide + x];
          const int now = std::clamp(static_cast<int>(std::lround(wanted_samples[at])) + kLevelShift, 0, kAllBits);
          // Each loose bit keeps its value more often than not, and more so in the first tries, so that more of the
          // area comes out painted.
          int value = now;
          for (int bit = 1; bit <= kAllBits; bit <<= 1) {
            if (!(bits & bit) && choices() % flip_odds == 0)
              value ^= bit;
          }
          const double change = value - now + (static_cast<double>(choices() % kJitterSteps) / kJitterSteps - 0.5);
          const Samples& unit = UnitTransforms()[at];
          for (int k = 0; k < kCoefficients; ++k)
            shifted[k] += change * unit[k];
        }
        Block tried{};
        std::ranges::transform(shifted, tried.begin(),
                               [](double value) { return static_cast<int>(std::lround(value)); });
        double tried_misses = misses_of(tried);
        descend(tried, tried_misses, kTriedSteps,
                [](double missed) { return missed >= kMissWeight && missed < kMissWeight * kMostMissesToStep; });
        if (tried_misses < misses) {
          block = tried;
          misses = tried_misses;
        }
      }
      if (misses >= kMissWeight)
        return false;
      // Then single steps that keep every bit and paint more samples under the area.
      counts_paint = true;
      misses = misses_of(block);
      descend(block, misses, kMostSteps, [&](double missed) { return missed > 0 && transforms < kMostTransforms; });
      counts_paint = false;
      return true;
    };
    // Of the block that keeps the whole reduced samples and the one that keeps none, the one that keeps more of the
    // bits that stand for pixels beside the area.
    const auto reduced_misses = [&](const Block& block) {
      int count = 0;
      for (const ReducedScale& scale : scales) {
        const Reduced reduced = ReducedUnrounded(block, scale.side);
        for (int v = 0; v < scale.side && row * scale.side + v < scale.height; ++v) {
          for (int u = 0; u < scale.side && column * scale.side + u < scale.width; ++u) {
            const size_t at = static_cast<size_t>(row * scale.side + v) * scale.width + column * scale.side + u;
            const int sample = Limited(Descale(reduced.values[v * scale.side + u], reduced.bits));
            count += std::popcount(static_cast<unsigned>((sample ^ scale.wanted[at]) & scale.kept[at]));
          }
        }
      }
      return count;
    };
    Block& block = blocks[index];
    const auto reduced_search = [&](Block& found) {
      if (bits_wide <= 0 || reduced_transforms >= reduced_allowance)
        return false;
      const size_t start = transforms;
      const bool is_found = search(found);
      reduced_transforms += transforms - start;
      return is_found;
    };
    counts_reduced = ReducedKeep::kEveryBit;
    if (reduced_search(block)) {
      keeps_reduced[index] = ReducedKeep::kEveryBit;
      continue;
    }
    counts_reduced = ReducedKeep::kNothing;
    if (!search(block))
      return std::nullopt;
    counts_reduced = ReducedKeep::kWholeSamples;
    Block whole{};
    if (reduced_misses(block) > 0 && reduced_search(whole) && reduced_misses(whole) < reduced_misses(block)) {
      block = whole;
      keeps_reduced[index] = ReducedKeep::kWholeSamples;
    }
  }
  // Decoded as viewers decode it, every sample must keep its bits, and at each reduced scale, those of the blocks that
  // kept them.
  std::optional<HeapBytes> data = reader.Write(blocks);
  std::optional<HeapBytes> decoded = data ? Decoded(data->Span(), width, height) : std::nullopt;
  if (!decoded)
    return std::nullopt;
  for (size_t at = 0; at < decoded->size(); ++at) {
    if (miss(at, (*decoded)[at]) != 0)
      return std::nullopt;
  }
  for (const ReducedScale& scale : scales) {
    if (std::ranges::count(keeps_reduced, ReducedKeep::kNothing) == std::ssize(keeps_reduced))
      break;
    const std::optional<HeapBytes> reduced = Decoded(data->Span(), width, height, kSide / scale.side);
    if (!reduced || reduced->size() != scale.wanted.size())
      return std::nullopt;
    for (size_t at = 0; at < reduced->size(); ++at) {
      const size_t x = at % scale.width / scale.side, y = at / scale.width / scale.side;
      const int bits = KeptBits(keeps_reduced[y * blocks_wide + x], scale.kept[at]);
      if (bits && Miss(bits, scale.wanted[at], (*reduced)[at]) != 0)
        return std::nullopt;
    }
  }
  return data;
}

}  // namespace jpeg
