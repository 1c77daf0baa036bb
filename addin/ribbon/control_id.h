#pragma once

#include <string>

#include "addin/com/automation.h"
#include "core/text/wide_string.h"

// The id of an IRibbonControl without any "Tol-"; empty when there is no control or it does not answer.
inline std::wstring RibbonControlId(const Automation& control) {
  CQX_WideString id(OnComError(std::wstring(), [&control] { return control.Get(L"Id").ToText(); }));
  id.Replace(L"Tol-", L"");
  return id.c_str();
}
