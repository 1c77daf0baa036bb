#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>

namespace jpeg {

// A silent error manager that turns libjpeg's error exit into the result of Run.
class ErrorTrap : public jpeg_error_mgr {
 public:
  ErrorTrap() {
    jpeg_std_error(this);
    error_exit = [](j_common_ptr info) { std::longjmp(static_cast<ErrorTrap*>(info->err)->target_, 1); };
    emit_message = [](j_common_ptr, int) {};
    output_message = [](j_common_ptr) {};
  }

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
