#pragma once

#include <png.h>

#include <csetjmp>
#include <string_view>

#include "codec/png/png_module.h"

namespace png {

inline constexpr char kNoMemory[] = "Not Enough Memory";

// Always false, for a caller to return.
bool Fail(PngErrorText& text, std::string_view message);

// libpng's records for one pass over one file. They use the core heap and report errors to the error text.
class Session {
 public:
  enum class Direction { Read, Write };

  Session(Direction direction, PngErrorText& error_text);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False when libpng raised an error, now or earlier. That leaves `step` by longjmp, so it must hold nothing with a
  // destructor.
  template <class Step>
  [[nodiscard]] bool Run(Step step) {
    if (failed_)
      return false;
    if (setjmp(png_jmpbuf(png_))) {
      failed_ = true;
      return false;
    }
    step();
    return true;
  }

  png_struct* Png() const { return png_; }
  png_info* Info() const { return info_; }
  bool HasFailed() const { return failed_; }

  // For a reading session that has its header.
  std::span<const PngPaletteEntry> Palette() const;
  void ReadAttribute(CQX_DIBAttribute& attribute) const;
  // Only inside Run.
  void SetScreenGamma(double screen_gamma);

 private:
  const Direction direction_;
  png_struct* png_;
  png_info* info_;
  bool failed_;
};

}  // namespace png
