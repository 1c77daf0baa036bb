#pragma once

#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>

// A failed COM call.
class ComError : public std::runtime_error {
 public:
  explicit ComError(HRESULT code) : std::runtime_error("COM error " + std::to_string(code)), code_(code) {}
  HRESULT code() const { return code_; }

 private:
  HRESULT code_;
};

inline void ThrowIfFailed(HRESULT code) {
  if (FAILED(code))
    throw ComError(code);
}

// The answer of `body`, or `fallback` when a COM call in it fails.
template <class Result, class Body>
Result OnComError(Result fallback, Body body) {
  try {
    return body();
  } catch (const ComError&) {
    return fallback;
  }
}

// The frame of every method that the host calls: an exception must not unwind into its code.
template <class Body>
HRESULT ComMethod(Body body) noexcept {
  try {
    return body();
  } catch (const ComError& error) {
    return error.code();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The same for a method with one output, which is zero unless `body` has produced it.
template <class Output, class Body>
HRESULT ComOutput(Output* output, Body body) noexcept {
  if (!output)
    return E_POINTER;
  *output = Output{};
  return ComMethod([&] {
    *output = body();
    return S_OK;
  });
}

template <class Output>
HRESULT ZeroOutput(Output* output) noexcept {
  return ComOutput(output, [] { return Output{}; });
}
