#pragma once

#include <memory>

#include "document/filters/data_filter.h"
#include "document/filters/filter_list.h"

class VUZE_CryptoHandler;

// The stage for a filter, followed by its predictor's; null for a filter that has no piecewise form. The image's size
// stands in for fax parameters of 0.
std::unique_ptr<CQX_DataFilter> PDF_CreateDecodeFilter(const FilterEntry& filter, int width, int height);

// The stages for a stream's filters; null when there are none. A malformed list gives a chain that has aborted.
std::unique_ptr<CQX_DataFilter> PDF_BuildDecodeChain(const VUZE_Dictionary& dictionary);

// The handler is borrowed.
std::unique_ptr<CQX_DataFilter> PDF_CreateDecryptFilter(VUZE_CryptoHandler& handler, ObjectId id);
