// The input is the entries of a widget's dictionary.

#include "content/font/form/form_ap_generator.h"
#include "content/startup/pdf_library.h"
#include "tests/support/test_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitPdfLibrary();
  TestPdf pdf;
  // A widget without its own /DA inherits this one, whose size 0 asks for automatic sizing.
  pdf.Document().GetRoot()->SetAt("AcroForm", pdf.Parse("<< /DA (/Helv 0 Tf) >>"));
  const VUZE_Object* widget = pdf.Add("<< /Subtype /Widget " + std::string(data, data + size) + " >>");
  // The input may break the syntax or close the brackets early, leaving no dictionary.
  if (widget && widget->AsDictionary())
    PDF_UpdateWidgetAppearance(pdf.Document(), *widget->AsDictionary());
  return 0;
}
