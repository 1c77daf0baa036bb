// visio-standin DRAWING PDF: opens a drawing, clicks "Create PDF" and answers the add-in's dialogs as a user would who
// wants all pages in the file PDF.

#include <cstdio>

#include "addin/resources/resource.h"
#include "baselib/win/path.h"
#include "tests/standins/visio/visio_host.h"
#include "tests/support/dialog_driver.h"

namespace {

void CreatePdf(const std::wstring& drawing, const std::wstring& pdf) {
  standin::VisioHost host;
  host.Connect();
  host.Open(drawing);
  const test::DialogDriver user([&pdf] {
    const test::Dialog pages = test::Dialog::WithControl(IDC_ALL_PAGES);
    pages.Click(IDC_ALL_PAGES);
    pages.Close(IDOK);
    test::Dialog::WithText(L"Add-in").ChooseFile(pdf);
  });
  host.Click(L"TolvaCreateButton");
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
  try {
    if (count != 3 || FileExists(arguments[2]))
      throw std::runtime_error("usage: visio-standin DRAWING NEW-PDF");
    ThrowIfFailed(OleInitialize(nullptr));
    CreatePdf(arguments[1], arguments[2]);
    OleUninitialize();
    if (!FileExists(arguments[2]))
      throw std::runtime_error("the add-in made no PDF");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "visio-standin: %s\n", error.what());
    return 1;
  }
}
