#include "tests/standins/mail/mapi_client.h"

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
  return standin::ReceiveMail(L"ansi", *message, flags, [](const char* text) { return AnsiToWide(text); });
}
