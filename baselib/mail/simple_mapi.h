#pragma once

#include <windows.h>

#include <mapi.h>

#include <cstddef>

// The records of Simple MAPI for either kind of text; the toolchain's mapi.h has only the 8-bit ones.
namespace simple_mapi {

// MAPI_DIALOG_MODELESS, without the MAPI_DIALOG that it includes.
inline constexpr ULONG kDialogModeless = 0x4;
inline constexpr ULONG kNoPosition = 0xFFFFFFFF;

template <class Char>
struct Recipient {
  ULONG reserved = 0;
  ULONG recipient_class = 0;
  const Char* name = nullptr;
  const Char* address = nullptr;
  ULONG entry_id_size = 0;
  const void* entry_id = nullptr;
};

template <class Char>
struct File {
  ULONG reserved = 0;
  ULONG flags = 0;
  ULONG position = 0;
  const Char* path = nullptr;
  const Char* name = nullptr;
  const void* type = nullptr;
};

template <class Char>
struct Message {
  ULONG reserved = 0;
  const Char* subject = nullptr;
  const Char* text = nullptr;
  const Char* message_type = nullptr;
  const Char* date_received = nullptr;
  const Char* conversation_id = nullptr;
  ULONG flags = 0;
  const Recipient<Char>* originator = nullptr;
  ULONG recipient_count = 0;
  const Recipient<Char>* recipients = nullptr;
  ULONG file_count = 0;
  const File<Char>* files = nullptr;
};

// MAPISendMail and MAPISendMailW.
template <class Char>
using SendMail = ULONG WINAPI(LHANDLE session, HWND owner, const Message<Char>* message, ULONG flags, ULONG reserved);

static_assert(sizeof(Recipient<wchar_t>) == sizeof(MapiRecipDesc) &&
              offsetof(Recipient<wchar_t>, address) == offsetof(MapiRecipDesc, lpszAddress));
static_assert(sizeof(File<wchar_t>) == sizeof(MapiFileDesc) &&
              offsetof(File<wchar_t>, name) == offsetof(MapiFileDesc, lpszFileName));
static_assert(sizeof(Message<wchar_t>) == sizeof(MapiMessage) &&
              offsetof(Message<wchar_t>, recipients) == offsetof(MapiMessage, lpRecips));

}  // namespace simple_mapi
