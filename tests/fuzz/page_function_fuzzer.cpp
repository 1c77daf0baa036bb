// Loads the first object as a function and as a shading.

#include "content/page/pattern/pattern.h"
#include "tests/fuzz/file_of_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibraryPdf pdf(FileOfLines(data, size));
  VUZE_Object* object = pdf.Result() == ParseResult::Success ? pdf.Object(5) : nullptr;
  if (!object)
    return 0;
  if (const auto function = VUZE_Function::FromObject(&pdf.Document(), object)) {
    // Covers the ends and the inside of the common domain from 0 to 1, and values far beyond it.
    for (const float input : {0.0f, 0.3f, 1.0f, -1e30f, 1e30f}) {
      // Both vectors are sized by the function's own counts.
      std::vector<float> outputs(function->output_count());
      static_cast<void>(function->Evaluate(std::vector<float>(function->input_count(), input), outputs));
    }
  }
  // The object is tried as a shading whether or not it was a function, and its mesh is measured
  // only if it loads.
  VUZE_ShadingPattern shading(pdf.Document(), *object, true);
  if (shading.Load())
    shading.GetMeshBBox({});
  return 0;
}
