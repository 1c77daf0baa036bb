#pragma once

#include <cstddef>

#include "core/io/stream.h"
#include "core/memory/checked_integer.h"

class VUZE_Stream;

namespace redaction {

// The bytes that one redaction may hold in what it makes of a document's images: the pixels while they are painted
// and written, and the data that replaces them until the document is written. A charge that would pass the limit is
// refused, so that a few bytes of a file that claim huge images make the run fail rather than take the host's memory.
// Replacement data beyond a few megabytes goes to a temporary file of the run instead, which only the disk bounds, so
// that many marked scans do not add up in memory.
//
// The pixels decoded in all are bounded too, by the limit and a multiple of the data they are decoded from, so that
// many such images cannot keep the host busy either.
class MemoryBudget {
 public:
  // Flate, the filter that expands most, turns a byte into at most 1032.
  static constexpr size_t kDecodedPerEncodedByte = 1024;

  explicit MemoryBudget(size_t limit) : limit_(limit), decodable_(limit) {}

  // False, with nothing charged, when the bytes do not fit.
  [[nodiscard]] bool Charge(CheckedSize bytes) {
    if (!bytes.IsValid() || bytes.Value() > limit_ - used_)
      return false;
    used_ += bytes.Value();
    return true;
  }
  // The same for pixels decoded from `encoded` bytes of data.
  [[nodiscard]] bool ChargeDecoded(CheckedSize bytes, size_t encoded) {
    const CheckedSize decodable = CheckedSize(encoded) * kDecodedPerEncodedByte + decodable_;
    const CheckedSize decoded = bytes + decoded_;
    if (!decoded.IsValid() || decoded.Value() > decodable.ValueOr(SIZE_MAX) || !Charge(bytes))
      return false;
    decoded_ = decoded.Value();
    decodable_ = decodable.ValueOr(SIZE_MAX);
    return true;
  }
  void Refund(size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

  // Larger replacement data is written to the temporary file.
  static constexpr int64_t kMostHeldReplacement = int64_t{4} << 20;
  // Keeps the encoded data of a stream that replaces an image or mask until the document is written: charged, in
  // memory, up to kMostHeldReplacement; beyond it moved to the temporary file, which the stream then reads. Data that
  // is not in memory costs nothing. Where the file cannot be made or written, as on a full disk, the data stays in
  // memory and is charged. False when the charge is beyond the budget.
  [[nodiscard]] bool Keep(VUZE_Stream& stream);

  size_t limit() const { return limit_; }
  size_t used() const { return used_; }

 private:
  size_t limit_;
  size_t used_ = 0;
  size_t decoded_ = 0;
  size_t decodable_;
  ReleasePtr<IQX_FileStream> spill_;
};

// Decoded bytes charged for the length of a scope. Without a budget, all is granted.
class BudgetReservation {
 public:
  BudgetReservation(MemoryBudget* budget, CheckedSize bytes, size_t encoded)
      : budget_(budget && budget->ChargeDecoded(bytes, encoded) ? budget : nullptr),
        bytes_(bytes.ValueOr(0)),
        granted_(budget_ || !budget) {}
  // For bytes that were counted as decoded already, such as bitmaps that are written after decoding.
  BudgetReservation(MemoryBudget* budget, CheckedSize bytes)
      : budget_(budget && budget->Charge(bytes) ? budget : nullptr),
        bytes_(bytes.ValueOr(0)),
        granted_(budget_ || !budget) {}
  ~BudgetReservation() {
    if (budget_)
      budget_->Refund(bytes_);
  }
  BudgetReservation(const BudgetReservation&) = delete;
  BudgetReservation& operator=(const BudgetReservation&) = delete;

  bool granted() const { return granted_; }

 private:
  MemoryBudget* budget_;
  size_t bytes_;
  bool granted_;
};

}  // namespace redaction
