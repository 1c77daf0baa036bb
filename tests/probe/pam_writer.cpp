#include "tests/probe/pam_writer.h"

#include <filesystem>

#include "tests/probe/verbs.h"
#include "tests/support/picture.h"

namespace probe {

PamWriter::~PamWriter() {
  if (!file_.is_open())
    return;
  file_.close();
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path_, ignored))
    std::filesystem::remove(path_, ignored);
}

void PamWriter::Start(int width, int height, int channels) {
  file_.open(path_, std::ios::binary);
  file_ << test::ToPam({width, height, channels, {}});
  missing_samples_ = static_cast<uint64_t>(width) * height * channels;
}

void PamWriter::Write(std::span<const uint8_t> samples) {
  file_.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  missing_samples_ -= samples.size();
}

void PamWriter::Finish() {
  if (missing_samples_ != 0 || !file_.flush())
    throw Failure("cannot write " + path_);
  file_.close();
}

}  // namespace probe
