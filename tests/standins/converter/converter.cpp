// Stands in for PdfEngineHost_x64.dll. It appends what it is given to "converter.log" in the current folder when the
// variable STANDIN_CONVERTER is set, whose value says how a conversion goes:
//
//   normal            reports every page
//   at-once           reports nothing
//   fail CODE         leaves half a file and answers CODE
//   garbage           leaves half a file and reports success
//   retarget PATH     writes to PATH instead
//   stall             reports 40 % until the file "go" appears, or the user cancels
//   stall-blocking    the same with reports that may block
//   pause             reports 40 % until the user is being asked, then once more with a report that may block

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "tests/standins/converter/plain_pdf.h"

namespace {

constexpr int32_t kNoData = -103;
constexpr int32_t kCannotWrite = -118;

std::wstring Behaviour() {
  wchar_t value[2 * MAX_PATH] = {};
  GetEnvironmentVariableW(L"STANDIN_CONVERTER", value, std::size(value));
  return value;
}

void Record(const std::wstring& line) {
  if (!Behaviour().empty())
    std::ofstream("converter.log", std::ios::app | std::ios::binary) << WideToUtf8(line) << '\n';
}

void RecordJob(const CVisioDocmentInfo& job) {
  Record(FormatWide(L"kind=%d flags=%08X mode=%d host=%d", static_cast<int>(job.document_kind), job.flags,
                    static_cast<int>(job.page_mode), job.host_application != nullptr));
  Record(L"setting=" + job.setting_name + L" in " + GetFileNameWithExtension(job.setting_file));
  Record(L"language=" + GetFileNameWithExtension(job.language_pack));
}

bool WriteOutput(const CDocumentInfo& job, const std::string& bytes) {
  return static_cast<bool>(std::ofstream(std::filesystem::path(job.target_path), std::ios::binary) << bytes);
}

// False after a cancel.
bool Stall(const ProgressCallback& progress, bool may_block) {
  for (int last = 0; !FileExists(L"go"); Sleep(5)) {
    const int answer = progress(kConvertPages, may_block, 40, 100, nullptr);
    // A position beyond its bound must not show.
    progress(kConvertPages, false, 120, 100, nullptr);
    if (answer != std::exchange(last, answer))
      Record(L"answer=" + std::to_wstring(answer));
    if (answer == kProgressCancelled)
      return false;
  }
  return true;
}

// False after a cancel.
bool Pause(const ProgressCallback& progress) {
  while (progress(kConvertPages, false, 40, 100, nullptr) == kProgressGoOn)
    Sleep(5);
  Record(L"waiting");
  const int answer = progress(kConvertPages, true, 40, 100, nullptr);
  Record(L"answer=" + std::to_wstring(answer));
  return answer != kProgressCancelled;
}

int32_t WritePages(const CVisioDocmentInfo& job, const ProgressCallback& progress) {
  const standin::Drawing drawing = standin::Drawing::Load(job.source_path);
  std::vector<standin::Drawing::Page> pages;
  for (const std::wstring& name : job.page_names) {
    const auto page = std::ranges::find(drawing.pages, name, &standin::Drawing::Page::name);
    if (page == drawing.pages.end())
      return kNoData;
    pages.push_back(*page);
    const auto percent = static_cast<unsigned>(100 * pages.size() / job.page_names.size());
    if (progress && progress(kConvertPages, true, percent, 100, nullptr) == kProgressCancelled)
      return kConvertEndedQuietly;
  }
  return WriteOutput(job, standin::WritePlainPdf(pages, job)) ? 0 : kCannotWrite;
}

class Converter final : public IQXPDFConvertor {
 public:
  int32_t Convert(CDocumentInfo* record, ProgressCallback progress, int32_t) override try {
    auto& job = *static_cast<CVisioDocmentInfo*>(record);
    RecordJob(job);
    const std::wstring behaviour = Behaviour();
    const std::wstring argument = behaviour.substr(behaviour.find(L' ') + 1);
    if (behaviour.starts_with(L"retarget"))
      CopyTerminated(argument, job.target_path, std::size(job.target_path));
    if (!WriteOutput(job, "%PDF-half"))
      return kCannotWrite;
    if (behaviour == L"garbage")
      return 0;
    if (behaviour.starts_with(L"fail"))
      return ParseLeadingInt(argument);
    if (behaviour.starts_with(L"stall") && !Stall(progress, behaviour == L"stall-blocking"))
      return kConvertEndedQuietly;
    if (behaviour == L"pause" && !Pause(progress))
      return kConvertEndedQuietly;
    return WritePages(job, behaviour == L"at-once" || behaviour.starts_with(L"stall") ? nullptr : progress);
  } catch (const std::exception&) {
    return kNoData;
  }

  void Configure(int32_t options) override { Record(L"configure " + std::to_wstring(options)); }
  void ReservedSlot2() override {}
  void ReservedSlot3() override {}
  void Init(int32_t product_code, const wchar_t*) override { Record(L"init " + std::to_wstring(product_code)); }
};

}  // namespace

extern "C" __declspec(dllexport) IQXPDFConvertor* CreateQXPDFConvertor() {
  return new Converter;
}

extern "C" __declspec(dllexport) void DestorQXPDFConvertor(IQXPDFConvertor* converter) {
  Record(L"destroy");
  delete static_cast<Converter*>(converter);
}
