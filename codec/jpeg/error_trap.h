#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>
// jerror.h needs jpeglib.h before it.
#include <jerror.h>

namespace jpeg {

// A silent error manager that turns libjpeg's error exit into the result of Run.
class ErrorTrap : public jpeg_error_mgr {
 public:
  ErrorTrap() {
    jpeg_std_error(this);
    error_exit = [](j_common_ptr info) { std::longjmp(static_cast<ErrorTrap*>(info->err)->target_, 1); };
    // Counts only the warning that coefficients were made up because the data ended or broke off.
    emit_message = [](j_common_ptr info, int level) {
      if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
        ++info->err->num_warnings;
    };
    output_message = [](j_common_ptr) {};
  }

  // Whether a part of the image was filled in for want of data.
  bool HasFilledIn() const { return num_warnings > 0; }

  // False when libjpeg raised an error. That leaves `step` by longjmp, so it must hold nothing with a destructor.
  template <class Step>
  [[nodiscard]] bool Run(Step step) {
    if (setjmp(target_))
      return false;
    step();
    return true;
  }

 private:
  std::jmp_buf target_;
};

}  // namespace jpeg
