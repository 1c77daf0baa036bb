#include "codec/jpeg/block_recoder.h"

#include <algorithm>
#include <array>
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
constexpr unsigned kJitterSteps = 16;
// Transforms of one block beyond which it is taken never to meet its samples: a block of noisy data with one of its
// 64 samples loose takes a few thousand, at most some 40,000.
constexpr size_t kMostBlockTransforms = size_t{1} << 18;
// What libjpeg may hold of the coefficients, as when decoding.
constexpr long kMostMemory = 1 << 30;
// Of all blocks, the transforms tried, which take a few seconds (a stencil of A4 at 600 dpi of noisy data, 3,918
// blocks under two markers, takes under one).
constexpr size_t kMostTransforms = size_t{1} << 21;
constexpr int kMissWeight = kCoefficients + 1;
constexpr double kMostDistance = 256;
constexpr double kSamples = kCoefficients + 1;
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

// The samples of data of one component, of `width` by `height`.
std::optional<HeapBytes> Decoded(std::span<const uint8_t> data, int width, int height) {
  Decompressor decompressor(Decompressor::Source::WholeWithEndMarker);
  decompressor.Input(data);
  HeapBytes samples;
  if (decompressor.ReadHeader() != JpegHeaderStatus::Done || decompressor.Info().num_components != 1 ||
      static_cast<int>(decompressor.Info().image_width) != width ||
      static_cast<int>(decompressor.Info().image_height) != height || !decompressor.Start(1) ||
      !samples.Allocate(static_cast<size_t>(width) * height))
    return std::nullopt;
  for (int y = 0; y < height; ++y) {
    if (!decompressor.ReadRow(samples.Span().subspan(static_cast<size_t>(y) * width, width)))
      return std::nullopt;
  }
  if (decompressor.HasFilledInRows())
    return std::nullopt;
  return samples;
}

}  // namespace

std::optional<HeapBytes> RecodeBlocks(std::span<const uint8_t> source, std::span<const uint8_t> samples,
                                      std::span<const uint8_t> touched) {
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
  // Of a decoded sample, how far it lies from the nearest that keeps its bits.
  const auto miss = [&](size_t at, int decoded) {
    const int bits = kept[at], wanted_bits = (*wanted)[at] & bits;
    if ((decoded & bits) == wanted_bits)
      return 0;
    int nearest = kAllBits + 1;
    for (int value = 0; value <= kAllBits; ++value) {
      if ((value & bits) == wanted_bits && std::abs(value - decoded) < std::abs(nearest))
        nearest = value - decoded;
    }
    return nearest;
  };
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
  // and then tries other values of its loose samples, until none misses.
  std::vector<Block> blocks = reader.Blocks();
  std::minstd_rand choices(kChoiceSeed);
  size_t transforms = 0;
  for (size_t index = 0; index < blocks.size(); ++index) {
    if (!is_touched[index])
      continue;
    const int column = static_cast<int>(index % blocks_wide), row = static_cast<int>(index / blocks_wide);
    // A sample that misses counts more than all those of the block that keep their bits but not the painted ones, so
    // that what lies under the area comes out painted where it can.
    bool counts_paint = false;
    const auto misses_of = [&](const Block& block) {
      ++transforms;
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
          // How far the value lies from the nearest sample that keeps the bits, which guides the steps where the
          // count of misses stays the same; it adds less than one miss.
          const double value = static_cast<double>(unrounded[y * kSide + x]) / (int64_t{1} << kOutputBits) + kCentre;
          misses +=
              kMissWeight + std::min(std::abs(value - (sample + missed)), kMostDistance) / kMostDistance / kSamples;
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
    Block& block = blocks[index];
    const size_t block_start = transforms;
    const Samples start = Forward(block_samples(index));
    std::ranges::transform(start, block.begin(), [](double value) { return static_cast<int>(std::lround(value)); });
    double misses = misses_of(block);
    // A tabu search: each step takes the step of one coefficient by one that misses fewest, also where it misses
    // more, among the coefficients not stepped in the last few steps, unless it misses fewer than any block yet, and
    // the block that missed fewest is kept.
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
    // Where that found none, the samples whose bits are not all kept take other values that keep their bits, each try
    // rounding the transform of them all, and then a few single steps: those samples lend the block the freedom that
    // noisy data, with few coefficients to spare, lacks.
    std::vector<int> loose;
    for (int y = 0; y < kSide && misses >= kMissWeight; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const bool is_beyond = row * kSide + y >= height || column * kSide + x >= width;
        if (is_beyond || kept[static_cast<size_t>(row * kSide + y) * width + column * kSide + x] != kAllBits)
          loose.push_back(y * kSide + x);
      }
    }
    const Samples wanted_samples = block_samples(index);
    for (int attempt = 0; misses >= kMissWeight && !loose.empty() && attempt < kMostTries &&
                          transforms < kMostTransforms && transforms - block_start < kMostBlockTransforms;
         ++attempt) {
      Samples shifted = start;
      const unsigned flip_odds = std::max(kLastFlipOdds, kFirstFlipOdds >> std::min(attempt / kTriesAtOdds, 31));
      for (const int at : loose) {
        const int y = at / kSide, x = at % kSide;
        const bool is_beyond = row * kSide + y >= height || column * kSide + x >= width;
        const int bits = is_beyond ? 0 : kept[static_cast<size_t>(row * kSide + y) * width + column * kSide + x];
        const int now = static_cast<int>(wanted_samples[at]) + kLevelShift;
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
      std::ranges::transform(shifted, tried.begin(), [](double value) { return static_cast<int>(std::lround(value)); });
      double tried_misses = misses_of(tried);
      descend(tried, tried_misses, kTriedSteps,
              [](double missed) { return missed >= kMissWeight && missed < kMissWeight * kMostMissesToStep; });
      if (tried_misses < misses) {
        block = tried;
        misses = tried_misses;
      }
    }
    if (misses >= kMissWeight)
      return std::nullopt;
    // Then single steps that keep every bit and paint more samples under the area.
    counts_paint = true;
    misses = misses_of(block);
    descend(block, misses, kMostSteps, [&](double missed) { return missed > 0 && transforms < kMostTransforms; });
  }
  // Decoded as viewers decode it, every sample must keep its bits.
  std::optional<HeapBytes> data = reader.Write(blocks);
  std::optional<HeapBytes> decoded = data ? Decoded(data->Span(), width, height) : std::nullopt;
  if (!decoded)
    return std::nullopt;
  for (size_t at = 0; at < decoded->size(); ++at) {
    if (miss(at, (*decoded)[at]) != 0)
      return std::nullopt;
  }
  return data;
}

}  // namespace jpeg
