#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "codec/jpx/decompressor.h"
#include "color/icc_module.h"
#include "core/text/byte_string.h"

namespace jpx {

// The outcome of the last step, and the last failure or warning in words.
struct Report {
  // Answers false.
  template <class... Args>
  bool Fail(JpxStatus failure, const char* format, Args... arguments) {
    status = failure;
    message.Format(format, arguments...);
    return false;
  }
  [[nodiscard]] bool Check(JpxStatus result, const char* format = "Internal library error (%d).\n") {
    status = result;
    return result == JpxStatus::Ok || Fail(result, format, static_cast<int>(result));
  }

  JpxStatus status = JpxStatus::Ok;
  CQX_ByteString message;
};

// A component, or one column of the palette looked up by a component.
struct Channel {
  uint32_t component = 0;
  const PaletteColumn* palette = nullptr;
  SampleType sample_type;
  ChannelType type = ChannelType::Color;
  // Which colour it is, from 1.
  uint32_t association = 0;
};

}  // namespace jpx

// An opened JPEG 2000 image and what its samples mean.
struct CCodec_JpxDecodeContext {
  jpx::Decompressor kit;
  JpxDecodeFlags flags;
  JpxColorSpace color_space = JpxColorSpace::Unknown;
  std::vector<jpx::Channel> channels;
  // So many leading channels have the first one's sample type. The others are delivered as zeros.
  uint32_t decoded_channels = 0;
  uint32_t output_components = 0;
  std::unique_ptr<ICodec_IccModule> icc_module;
  IccTransformPtr to_srgb;
};

// Fills the context from its opened kit and its flags.
[[nodiscard]] bool QxJpxInspect(CCodec_JpxDecodeContext& context, jpx::Report& report);
