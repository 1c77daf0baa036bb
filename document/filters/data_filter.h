#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/containers/byte_buffer.h"

// One stage of a chain through which stream data is pushed. A stage stops after about a block of output, so that no
// input, however well compressed, needs much memory. The public calls act on the chain from this stage on.
class CQX_DataFilter : public CQX_Object {
 public:
  static constexpr size_t kBlockSize = 20480;

  virtual ~CQX_DataFilter() = default;

  // Appends a stage, or a chain, to the end.
  void SetDestFilter(std::unique_ptr<CQX_DataFilter> filter);

  // Takes bytes off the front of `source` and appends to `destination`. Call it again while input is left or
  // NeedsInput is false.
  void FilterIn(std::span<const uint8_t>& source, CQX_ByteBuffer& destination);
  // After the last input: call it until it answers true.
  [[nodiscard]] bool FilterFinish(CQX_ByteBuffer& destination);

  // Whether nothing more comes out without further input.
  bool NeedsInput() const;
  // Whether a stage has met the end of its data, which makes further input pointless.
  bool HasEnded() const { return ended_ || (next_ && next_->HasEnded()); }
  // Whether a stage has given up, for unusable parameters or want of memory.
  bool HasAborted() const { return aborted_ || !output_.Ok() || (next_ && next_->HasAborted()); }
  // Whether a stage has ended at damage, before the end of its data.
  bool HasLostData() const { return v_HasLostData() || (next_ && next_->HasLostData()); }
  // How many bytes this stage has used.
  int64_t GetSourcePosition() const { return source_position_; }

 protected:
  // Answers how many bytes it has used. The source is empty when only held-back output is asked for.
  virtual size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) = 0;
  virtual void v_FilterFinish(CQX_ByteBuffer& /*destination*/) {}
  virtual bool v_HasLostData() const { return false; }

  // Whether output is held back, for which v_FilterIn must be called again.
  void SetHoldsOutput(bool holds) { holds_output_ = holds; }
  // Ends this stage's data; it has looked at, but not used, the last `bytes_left` bytes.
  void ReportEOF(size_t bytes_left = 0);
  void Abort();

 private:
  void Run(std::span<const uint8_t>& source, CQX_ByteBuffer& destination);
  bool IsDrained() const { return unread_output_.empty() && (!next_ || next_->NeedsInput()); }

  std::unique_ptr<CQX_DataFilter> next_;
  // What this stage has made for the next, and the part which that has not taken yet.
  CQX_ByteBuffer output_;
  std::span<const uint8_t> unread_output_;
  int64_t source_position_ = 0;
  bool holds_output_ = false;
  bool ended_ = false;
  bool aborted_ = false;
  bool finishing_ = false;
};
