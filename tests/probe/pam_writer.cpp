/*
 * Streams samples to the file and keeps count of those still due. Start sets the count from the
 * image size, the Write methods all end in Write, which lowers it, and Finish accepts the file
 * only at zero.
 */
#include "tests/probe/pam_writer.h"

#include <filesystem>
#include <vector>

#include "tests/probe/verbs.h"
#include "tests/support/picture.h"

namespace probe {

PamWriter::~PamWriter() {
  // An open file here means that Finish did not succeed.
  if (!file_.is_open())
    return;
  file_.close();
  std::error_code ignored;
  // A target such as a device is left alone. The error code overloads keep the destructor from
  // throwing.
  if (std::filesystem::is_regular_file(path_, ignored))
    std::filesystem::remove(path_, ignored);
}

void PamWriter::Start(int width, int height, int channels) {
  file_.open(path_, std::ios::binary);
  file_ << test::ToPam({width, height, channels, {}});
  // Widened before multiplying, so a large image does not overflow int.
  missing_samples_ = static_cast<uint64_t>(width) * height * channels;
}

void PamWriter::Write(std::span<const uint8_t> samples) {
  file_.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  // Too many samples wrap the unsigned count round to a huge value, which Finish rejects like a
  // shortage.
  missing_samples_ -= samples.size();
}

void PamWriter::WriteBlueFirst(std::span<const uint8_t> pixels, size_t channels) {
  std::vector<uint8_t> samples(pixels.begin(), pixels.end());
  for (size_t i = 0; channels >= 3 && i < samples.size(); i += channels)
    std::swap(samples[i], samples[i + 2]);
  Write(samples);
}

void PamWriter::WriteCmyk(std::span<const uint8_t> inks) {
  std::vector<uint8_t> rgb(inks.size() / 4 * 3);
  // Here 0 means no ink, so inks of 55 and a black of 55 give 200 * 200 / 255, rounded to 157.
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<uint8_t>(((255 - inks[i / 3 * 4 + i % 3]) * (255 - inks[i / 3 * 4 + 3]) + 127) / 255);
  Write(rgb);
}

void PamWriter::Finish() {
  // Throwing before close leaves the file open, which is how the destructor knows to remove it.
  if (missing_samples_ != 0 || !file_.flush())
    throw Failure("cannot write " + path_);
  file_.close();
}

}  // namespace probe
