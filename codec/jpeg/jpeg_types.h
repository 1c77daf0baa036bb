#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct CQX_DIBAttribute;

// Each from 1 to 4.
struct JpegSampling {
  uint32_t horizontal = 1;
  uint32_t vertical = 1;
};

struct JpegImageInfo {
  int width = 0;
  int height = 0;
  int components = 0;
  int bits_per_component = 0;
  // Whether the samples are stored as YCbCr or YCCK.
  bool color_transformed = false;
  std::vector<JpegSampling> sampling;
};

enum class JpegHeaderStatus { Done = 0, Error = 1, NeedInput = 2 };

enum class JpegCoding {
  Baseline = 0,
  OptimizedBaseline = 1,
  Progressive = 2,
  // Progressive by spectral selection, with this many AC bands.
  TwoBands = 3,
  ThreeBands = 4,
  // The last bit of the DC values comes in a scan of its own.
  FourBands = 5,
};

struct JpegEncodeOptions {
  static constexpr int kDefaultQuality = 75;

  int quality = kDefaultQuality;
  // For the first components; empty for no subsampling.
  std::span<const JpegSampling> sampling = {};
  std::span<const uint8_t> icc_profile = {};
  const CQX_DIBAttribute* attribute = nullptr;
  JpegCoding coding = JpegCoding::Baseline;
};
