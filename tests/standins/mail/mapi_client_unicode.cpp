#include "tests/standins/mail/mapi_client.h"

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMailW(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
  return standin::ReceiveMail(L"unicode", *message, flags,
                              [](const char* text) { return std::wstring(reinterpret_cast<const wchar_t*>(text)); });
}
