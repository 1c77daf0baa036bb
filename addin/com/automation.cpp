/*
 * Carries values and late-bound calls between C++ and IDispatch objects. Get and Put both go
 * through Invoke, which looks up the member's id by name on each call and passes the arguments as
 * borrowed VARIANTs. Failed HRESULTs are thrown as ComError.
 */
#include "addin/com/automation.h"

BSTR ToBstr(std::wstring_view text) {
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!copy)
    throw std::bad_alloc();
  return copy;
}

Variant::Variant(bool value) {
  value_.vt = VT_BOOL;
  value_.boolVal = ToVariantBool(value);
}

Variant::Variant(short value) {
  value_.vt = VT_I2;
  value_.iVal = value;
}

Variant::Variant(int value) {
  value_.vt = VT_I4;
  value_.lVal = value;
}

Variant::Variant(const std::wstring& text) {
  value_.bstrVal = ToBstr(text);
  value_.vt = VT_BSTR;
}

Variant::Variant(IDispatch* object) {
  value_.vt = VT_DISPATCH;
  value_.pdispVal = object;
  // The destructor's VariantClear releases one reference, so the Variant must hold its own.
  if (object)
    object->AddRef();
}

Automation Variant::ToObject() const {
  if (value_.vt == VT_EMPTY || value_.vt == VT_NULL)
    return {};
  // The converted temporary lives to the end of this statement, long enough for the Automation to
  // add its own reference.
  return Automation(As(VT_DISPATCH).value_.pdispVal);
}

Variant Variant::As(VARTYPE type) const {
  Variant result;
  ThrowIfFailed(VariantChangeType(&result.value_, const_cast<VARIANT*>(&value_), 0, type));
  return result;
}

Variant Automation::Get(const wchar_t* name, const std::vector<Variant>& arguments) const {
  // Both flags are passed because a call by name does not tell a property from a method.
  return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
}

void Automation::Put(const wchar_t* name, const std::vector<Variant>& arguments) const {
  Invoke(name, DISPATCH_PROPERTYPUT, arguments);
}

Variant Automation::Invoke(const wchar_t* name, WORD kind, const std::vector<Variant>& arguments) const {
  // The call may run code that drops this reference.
  const ComPtr<IDispatch> object = object_;
  if (!object.Get())
    throw ComError(E_POINTER);
  DISPID member = DISPID_UNKNOWN;
  ThrowIfFailed(object->GetIDsOfNames(IID_NULL, const_cast<wchar_t**>(&name), 1, LOCALE_USER_DEFAULT, &member));

  // IDispatch takes the last argument first. These copies own nothing.
  std::vector<VARIANT> reversed;
  // Arguments (row, column, value) become value, column, row, which puts a property's new value at
  // index 0.
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
    reversed.push_back(argument->value_);
  const bool put = kind == DISPATCH_PROPERTYPUT;
  DISPID value_name = DISPID_PROPERTYPUT;
  // A property put must label its value with DISPID_PROPERTYPUT. Named arguments come first in the
  // array, so the single label belongs to index 0.
  DISPPARAMS parameters{reversed.data(), put ? &value_name : nullptr, static_cast<UINT>(reversed.size()),
                        put ? 1u : 0u};

  Variant result;
  ThrowIfFailed(object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, put ? nullptr : &result.value_,
                               nullptr, nullptr));
  return result;
}
