#pragma once

#include "codec/png/session.h"

// Decodes a PNG image from pieces of any size, and hands it to a receiver as it goes.
class PngContext : public CQX_Object {
 public:
  PngContext(PngErrorText& error_text, PngReceiver& receiver);

  bool HasFailed() const { return session_.HasFailed(); }
  void SetApplyGamma(bool apply) { apply_gamma_ = apply; }
  [[nodiscard]] bool Input(std::span<const uint8_t> data, CQX_DIBAttribute* attribute);

 private:
  static PngContext& Of(png_struct* png) { return *static_cast<PngContext*>(png_get_progressive_ptr(png)); }

  // libpng calls these two, and errors leave them by longjmp.
  void OnHeader();
  void OnRow(const png_byte* pixels, uint32_t row, int pass);

  void ConvertColorType(int from, int to, bool has_transparency);

  png::Session session_;
  PngReceiver& receiver_;
  bool apply_gamma_ = true;
  bool header_refused_ = false;
};
