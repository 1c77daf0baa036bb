#pragma once

#include <windows.h>

#include <oleauto.h>
#include <wrl/client.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/com/com_error.h"

using Microsoft::WRL::ComPtr;

// A null BSTR is the empty text.
inline std::wstring FromBstr(BSTR text) {
  return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}
// The caller owns the result.
BSTR ToBstr(std::wstring_view text);

inline VARIANT_BOOL ToVariantBool(bool value) {
  return value ? VARIANT_TRUE : VARIANT_FALSE;
}

class Automation;

// Owns a VARIANT. The conversions coerce as automation does, and throw ComError when they cannot.
class Variant {
 public:
  Variant() = default;
  Variant(bool value);
  Variant(short value);
  Variant(int value);
  Variant(const wchar_t* text) : Variant(std::wstring(text)) {}
  Variant(const std::wstring& text);
  Variant(IDispatch* object);
  explicit Variant(const VARIANT& value) { ThrowIfFailed(VariantCopyInd(&value_, const_cast<VARIANT*>(&value))); }
  Variant(const Variant& other) : Variant(other.value_) {}
  Variant& operator=(Variant other) {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Variant() { VariantClear(&value_); }

  bool ToBool() const { return As(VT_BOOL).value_.boolVal != VARIANT_FALSE; }
  int ToInt() const { return As(VT_I4).value_.lVal; }
  std::wstring ToText() const { return FromBstr(As(VT_BSTR).value_.bstrVal); }
  // An empty value gives the null object.
  Automation ToObject() const;
  // The caller owns the result.
  VARIANT Detach() { return std::exchange(value_, VARIANT{}); }

 private:
  friend class Automation;
  Variant As(VARTYPE type) const;

  VARIANT value_{};
};

// An object of the host, called late-bound: by name, never through a table of slots that would have to match the
// host's version. Every call throws ComError on failure, also on the null object.
class Automation {
 public:
  Automation() = default;
  explicit Automation(IDispatch* object) : object_(object) {}

  explicit operator bool() const { return get() != nullptr; }
  IDispatch* get() const { return object_.Get(); }

  // Reads a property or calls a method.
  Variant Get(const wchar_t* name, const std::vector<Variant>& arguments = {}) const;
  // The value comes last, after the property's own arguments.
  void Put(const wchar_t* name, const std::vector<Variant>& arguments) const;

 private:
  Variant Invoke(const wchar_t* name, WORD kind, const std::vector<Variant>& arguments) const;

  ComPtr<IDispatch> object_;
};
