#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace probe {

// Writes an 8-bit PAM file as the rows come. Unless Finish succeeds, the file is removed again.
class PamWriter {
 public:
  explicit PamWriter(std::string path) : path_(std::move(path)) {}
  ~PamWriter();

  // One to four channels: gray, gray with alpha, RGB, RGB with alpha.
  void Start(int width, int height, int channels);
  // Any number of samples, in the file's order.
  void Write(std::span<const uint8_t> samples);
  // Whole pixels, of which those with colour start with blue.
  void WriteBlueFirst(std::span<const uint8_t> pixels, size_t channels);
  // Whole pixels, as RGB without colour management.
  void WriteCmyk(std::span<const uint8_t> inks);
  void Finish();

 private:
  const std::string path_;
  std::ofstream file_;
  uint64_t missing_samples_ = 0;
};

}  // namespace probe
