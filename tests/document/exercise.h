#pragma once

#include <array>
#include <string>

#include "document/filters/stream_filter.h"
#include "document/objects/stream_reader.h"
#include "document/writer/creator.h"
#include "tests/support/test_pdf.h"

namespace test {

// Bounds that keep a run short on files that are small but describe much.
inline constexpr int kMaxExercisedPages = 200;
inline constexpr uint32_t kMaxExercisedNumber = 50000;
inline constexpr int64_t kMaxExercisedSize = 1 << 20;

inline void DecodeBothWays(const VUZE_Stream& stream) {
  VUZE_StreamReader reader;
  reader.SetSizeLimit(kMaxExercisedSize);
  static_cast<void>(reader.LoadAllData(&stream));
  const auto filter = VUZE_StreamFilter::Create(stream);
  std::array<uint8_t, 4099> piece;
  for (int64_t total = 0; total < kMaxExercisedSize && filter->ReadBlock(piece) != 0;)
    total += piece.size();
}

// Opens, walks, decodes and saves whatever the bytes are. Answers what went wrong beyond a clean refusal, if anything.
inline std::string Exercise(const std::string& bytes, const char* password = "") {
  TestPdf pdf(bytes, {.password = password}, {.max_in_memory_stream_length = 100});
  if (pdf.Result() != ParseResult::Success)
    return "";
  VUZE_Document& document = pdf.Document();
  for (int i = 0; i < std::min(document.GetPageCount(), kMaxExercisedPages); ++i)
    document.GetPage(i);
  if (pdf.Store().GetLastObjNum() > kMaxExercisedNumber)
    return "";

  const std::string saved = pdf.Save(bytes.size() % 2 * VUZE_Creator::kObjectStreams, bytes.size() % 4 > 1);
  // Nonsense may not survive a save, but what does must have sound cross-reference data.
  TestPdf reopened(saved, {.password = password});
  if (reopened.Result() == ParseResult::Success && reopened.Parser().IsRebuilt())
    return "the saved file needs repair";

  for (uint32_t number = 1; number <= pdf.Store().GetLastObjNum(); ++number) {
    pdf.Store().GetIndirectType(number);
    if (const VUZE_Stream* stream = pdf.Stream(number))
      DecodeBothWays(*stream);
  }
  document.CollectResources("Font", /*include_form_resources=*/true);
  document.GetRoot()->IsIdentical(document.GetRoot()->Clone(/*direct=*/true).get());
  return "";
}

}  // namespace test
