// What threads may share gives each of them the answers that one thread alone gets. Races show for certain only under
// ThreadSanitizer: see docs/development.md.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "content/font/font.h"
#include "content/resources/doc_render_data.h"
#include "content/resources/doc_resource_cache.h"
#include "tests/content/startup/varied_pdf.h"
#include "tests/document/pdf_files.h"

namespace {

using namespace test;

constexpr int kThreads = 4;

// Lets threads through once all of them have arrived. Not std::latch: the Windows toolchain's libstdc++ waits on it
// without a futex, and a wake-up that comes between its check and its wait is lost, so that a thread sleeps for ever.
class StartGate {
 public:
  explicit StartGate(int count) : waiting_(count) {}

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--waiting_ == 0)
      opened_.notify_all();
    opened_.wait(lock, [this] { return waiting_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int waiting_;
};

// The answers of work(thread index), started together.
template <class Work>
std::vector<std::string> OnThreads(Work work) {
  std::vector<std::string> answers(kThreads);
  StartGate start(kThreads);
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back([&, index] {
      start.ArriveAndWait();
      answers[index] = work(index);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  return answers;
}

// The threads go first, so that it is they who fill whatever is made on first use.
template <class Work>
void ExpectAnswersOfOneThread(Work work) {
  InitPdfLibrary();
  TestPdf shared(VariedPdf(kThreads), {}, kStreamsStayInFile);
  const std::vector<std::string> answers = OnThreads([&](int index) { return work(shared, index); });
  for (int index = 0; index < kThreads; ++index) {
    TestPdf own(VariedPdf(kThreads));
    EXPECT_EQ(answers[index], work(own, index));
  }
}

std::string Describe(const VUZE_Font& font, CQX_ByteStringView bytes) {
  size_t offset = 0;
  const uint32_t code = font.GetNextCode(bytes, offset);
  return std::string(font.DecodeText(bytes).EncodeUTF8().AsView()) + std::to_string(font.StringWidth(bytes)) + " " +
         std::to_string(font.CharBBox(code).top) + " " + std::to_string(font.GlyphFromCode(code)) + "\n";
}

TEST(Threads, LoadObjectsAndPagesOfOneStore) {
  ExpectAnswersOfOneThread([](TestPdf& pdf, int index) {
    std::string text = Text(pdf.Document().GetPage(index));
    for (uint32_t number = 1; number <= pdf.Store().GetLastObjNum(); ++number) {
      text += pdf.Document().IsFormStream(number) ? "form" : "";
      text += pdf.Stream(number) ? StreamText(pdf.Stream(number)) : Text(pdf.Object(number));
    }
    return text;
  });
}

TEST(Threads, NeverGetTheSameObjectNumber) {
  TestPdf pdf;
  const uint32_t last_number = pdf.Store().GetLastObjNum();
  constexpr int kObjectsEach = 500;
  const std::vector<std::string> complaints = OnThreads([&](int index) {
    for (int i = 0; i < kObjectsEach; ++i) {
      if (pdf.Object(pdf.Store().AddIndirectObject(std::make_unique<VUZE_Number>(index)))->GetInteger() != index)
        return "another thread's object";
    }
    return "";
  });
  EXPECT_EQ(complaints, std::vector<std::string>(kThreads));
  EXPECT_EQ(pdf.Store().GetLastObjNum(), last_number + kThreads * kObjectsEach);
}

TEST(Threads, ParsePagesThatShareResourcesWhileTheCacheIsCleared) {
  ExpectAnswersOfOneThread([](TestPdf& pdf, int index) {
    std::string text;
    for (int round = 0; round < 5; ++round) {
      pdf.Document().GetDocResourceCache()->Clear(/*force=*/false);
      VUZE_Page page;
      page.BindPageDict(pdf.Document(), pdf.Document().GetPage(index));
      page.ParseAll();
      EXPECT_TRUE(page.IsComplete());
      text += std::to_string(page.ObjectCount());
    }
    return text;
  });
}

TEST(Threads, QueryTheSameResources) {
  ExpectAnswersOfOneThread([](TestPdf& pdf, int /*index*/) {
    VUZE_Document& document = pdf.Document();
    std::string text;
    for (const auto& [name, font] : *pdf.Dict(3)->GetDict("Font"))
      text += Describe(*document.LoadFont(font->GetDict()), name == "Cjk" ? "\x82\xA0" : "AB");
    text += Describe(*VUZE_Font::StandardFont(&document, "Courier"), "A");
    const float tint[] = {0.25f};
    for (const auto& entry : *pdf.Dict(3)->GetDict("ColorSpace"))
      text += std::to_string(document.GetColorSpace(entry.value)->ToRGB(tint, {})->r);
    document.GetDocRenderData()->Clear(/*force=*/false);
    return text + std::to_string(document.GetDocRenderData()->GetTransferFunc(pdf.Object(9))->tables[0][1]);
  });
}

TEST(Threads, MatchAndReleaseSubstituteFonts) {
  ExpectAnswersOfOneThread([](TestPdf& /*pdf*/, int /*index*/) {
    std::string text;
    for (const char* name : {"Arial", "DejaVuSans-Bold", "TimesNewRoman,Italic", "Symbol", "Nowhere", "Arial"}) {
      CQX_FontFace face;
      EXPECT_TRUE(face.LoadSubst({.name = name, .is_truetype = true}, /*vertical=*/false));
      text += std::string(face.GetPsName().EncodeUTF8().AsView()) + std::to_string(face.GetGlyphWidth(40));
    }
    return text;
  });
}

}  // namespace
