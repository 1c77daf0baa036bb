#pragma once

// What the add-in and the converter, PdfEngineHost_x64.dll, agree on. The record and the callback hold objects of the
// C++ library, so a converter must be built with the add-in's toolchain.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

struct IDispatch;

// Bits of the settings flag word.
namespace job_flag {
inline constexpr uint32_t kFromSettings = 0x1;
inline constexpr uint32_t kCreateBookmarks = 0x4;
inline constexpr uint32_t kViewResult = 0x8;
// The word was given to SetSettings, and is used in place of the user's settings.
inline constexpr uint32_t kFromAutomation = 0x10;
// With kFromAutomation: ask for the output file.
inline constexpr uint32_t kAskForFileName = 0x20;
inline constexpr uint32_t kRetainLayers = 0x80000;
// Started from a rights-management template, whose command redacts and shows the PDF itself.
inline constexpr uint32_t kFromTemplateMenu = 0x1000000;
// These two are for the converter alone: every conversion clears the first and sets the second.
inline constexpr uint32_t kClearedBeforeConversion = 0x2000000;
inline constexpr uint32_t kSetBeforeConversion = 0x10000000;
// A failure shows no message.
inline constexpr uint32_t kSilent = 0x8000000;
inline constexpr uint32_t kAddTags = 0x20000000;
}  // namespace job_flag

enum class DocumentKind : int32_t { Unknown = 0, VisioDrawing = 5 };

// How the pages were chosen. The page list names them in every mode.
enum class PageMode : int32_t { Picked = -1, All = 0, Current = 1 };

// One conversion. Every array is a terminated UTF-16 text; the add-in only initialises the reserved fields.
class CDocumentInfo {
 public:
  static constexpr size_t kPathCapacity = 260;

  virtual ~CDocumentInfo() = default;
  // The caller owns the copy. Null when memory is short.
  virtual CDocumentInfo* Clone() const { return new (std::nothrow) CDocumentInfo(*this); }

  int32_t GetOutputKind() const { return output_kind; }
  void SetOutputKind(int32_t kind) {
    constexpr int32_t kFlaggedKind = 2;
    output_kind = kind;
    output_kind_flag = kind == kFlaggedKind;
  }

  DocumentKind document_kind = DocumentKind::Unknown;
  wchar_t reserved_text[256] = {};
  wchar_t title[200] = {};
  wchar_t subject[200] = {};
  wchar_t author[100] = {};
  wchar_t keywords[500] = {};
  wchar_t application_name[200] = {};
  wchar_t producer[200] = {};
  uint32_t output_kind_flag = 0;
  wchar_t comments[500] = {};
  wchar_t company[200] = {};
  wchar_t manager[100] = {};
  wchar_t category[100] = {};
  std::wstring reserved_string;
  wchar_t reserved_path[kPathCapacity] = {};
  wchar_t source_path[kPathCapacity] = {};
  // The converter may change it; all later steps use what it leaves here.
  wchar_t target_path[kPathCapacity] = {};
  wchar_t setting_file[kPathCapacity] = {};
  wchar_t language_pack[kPathCapacity] = {};
  uint32_t reserved_numbers[2] = {};
  uint32_t flags = 0;
  std::wstring setting_name;
  uint32_t reserved_switch = 1;
  int32_t output_kind = 0;
};

class COfficeDocmentInfo : public CDocumentInfo {
 public:
  COfficeDocmentInfo* Clone() const override { return new (std::nothrow) COfficeDocmentInfo(*this); }

  wchar_t reserved_office_text[kPathCapacity] = {};
  uint8_t reserved_flag = 0;
  // Not counted: valid while Convert runs.
  IDispatch* host_application = nullptr;
};

class CVisioDocmentInfo : public COfficeDocmentInfo {
 public:
  CVisioDocmentInfo* Clone() const override { return new (std::nothrow) CVisioDocmentInfo(*this); }

  PageMode page_mode = PageMode::All;
  std::vector<std::wstring> page_names;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CDocumentInfo) == 7816 && sizeof(COfficeDocmentInfo) == 8352 && sizeof(CVisioDocmentInfo) == 8384);
static_assert(offsetof(CVisioDocmentInfo, document_kind) == 8);
static_assert(offsetof(CVisioDocmentInfo, reserved_text) == 12);
static_assert(offsetof(CVisioDocmentInfo, title) == 524);
static_assert(offsetof(CVisioDocmentInfo, subject) == 924);
static_assert(offsetof(CVisioDocmentInfo, author) == 1324);
static_assert(offsetof(CVisioDocmentInfo, keywords) == 1524);
static_assert(offsetof(CVisioDocmentInfo, application_name) == 2524);
static_assert(offsetof(CVisioDocmentInfo, producer) == 2924);
static_assert(offsetof(CVisioDocmentInfo, output_kind_flag) == 3324);
static_assert(offsetof(CVisioDocmentInfo, comments) == 3328);
static_assert(offsetof(CVisioDocmentInfo, company) == 4328);
static_assert(offsetof(CVisioDocmentInfo, manager) == 4728);
static_assert(offsetof(CVisioDocmentInfo, category) == 4928);
static_assert(offsetof(CVisioDocmentInfo, reserved_string) == 5128);
static_assert(offsetof(CVisioDocmentInfo, reserved_path) == 5160);
static_assert(offsetof(CVisioDocmentInfo, source_path) == 5680);
static_assert(offsetof(CVisioDocmentInfo, target_path) == 6200);
static_assert(offsetof(CVisioDocmentInfo, setting_file) == 6720);
static_assert(offsetof(CVisioDocmentInfo, language_pack) == 7240);
static_assert(offsetof(CVisioDocmentInfo, reserved_numbers) == 7760);
static_assert(offsetof(CVisioDocmentInfo, flags) == 7768);
static_assert(offsetof(CVisioDocmentInfo, setting_name) == 7776);
static_assert(offsetof(CVisioDocmentInfo, reserved_switch) == 7808);
static_assert(offsetof(CVisioDocmentInfo, output_kind) == 7812);
static_assert(offsetof(CVisioDocmentInfo, reserved_office_text) == 7816);
static_assert(offsetof(CVisioDocmentInfo, reserved_flag) == 8336);
static_assert(offsetof(CVisioDocmentInfo, host_application) == 8344);
static_assert(offsetof(CVisioDocmentInfo, page_mode) == 8352);
static_assert(offsetof(CVisioDocmentInfo, page_names) == 8360);
#pragma GCC diagnostic pop

// The stage of a progress report. The add-in's display treats all stages alike.
enum CONVERT_PROCEDURE : int { kConvertNoStage = 0, kConvertPages = 1 };

// Answers of the progress callback.
inline constexpr int kProgressGoOn = 1;
inline constexpr int kProgressCancelled = 2;
// Only for a call that may not block: the user is being asked, so report again later.
inline constexpr int kProgressUndecided = 3;

// Called on the thread of Convert, with the position and its bound in percent. It may be empty.
using ProgressCallback =
    std::function<int(CONVERT_PROCEDURE stage, unsigned may_block, unsigned position, unsigned bound, void* data)>;

// The result of Convert for which the user needs no message, as after a cancel.
inline constexpr int32_t kConvertEndedQuietly = -119;

// The order of the slots is fixed, and no destructor is among them.
class IQXPDFConvertor {
 public:
  // 0, or a negative error code.
  virtual int32_t Convert(CDocumentInfo* job, ProgressCallback progress, int32_t reserved) = 0;
  virtual void Configure(int32_t options) = 0;
  virtual void ReservedSlot2() = 0;
  virtual void ReservedSlot3() = 0;
  virtual void Init(int32_t product_code, const wchar_t* language_pack) = 0;

 protected:
  ~IQXPDFConvertor() = default;
};

// The converter's exports. One object serves every conversion of the process; null reports a failure.
extern "C" IQXPDFConvertor* CreateQXPDFConvertor();
extern "C" void DestorQXPDFConvertor(IQXPDFConvertor* converter);
