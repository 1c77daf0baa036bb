#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

class VUZE_ContentHolder;
struct CQX_AffineMatrix;

namespace redaction {

// Why a run gives up on a document, and where: the page, from 1, and the object, where they are known. The run fails
// and gives the reason through IRedaction::FailureReason.
class Refusal : public std::exception {
 public:
  // `what` lasts as long as the program.
  explicit Refusal(const char* what, uint32_t object = 0) : what_(what), object_(object) {}

  const char* what() const noexcept override { return what_; }
  // The first page given is kept.
  void SetPage(int page) {
    if (page_ == 0)
      page_ = page;
  }
  // Where on the page, in points from its lower left corner.
  Refusal& At(float x, float y) {
    place_ = std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
    return *this;
  }
  // The phrase with where it applies, as in "... (page 2, object 7, at 60 124)".
  std::string Reason() const;

 private:
  const char* what_;
  uint32_t object_;
  int page_ = 0;
  std::string place_;
};

inline constexpr const char* kTooDeep = "forms or patterns are nested more than 45 deep";

// Refuses a page, form or pattern cell whose content was not all read, or that uses a font that does not load.
// `to_page` takes the holder's space to the page's, where the refusal says where.
[[noreturn]] void RefuseIncomplete(const VUZE_ContentHolder& holder, const CQX_AffineMatrix* to_page = nullptr);

}  // namespace redaction
