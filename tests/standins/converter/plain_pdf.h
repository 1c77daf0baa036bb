#pragma once

#include <string>
#include <vector>

#include "addin/converter/converter_api.h"
#include "tests/standins/visio/drawing.h"

namespace standin {

// An uncompressed PDF of the pages, with the job's properties. Text on a page must be ASCII.
std::string WritePlainPdf(const std::vector<Drawing::Page>& pages, const CDocumentInfo& job);

}  // namespace standin
