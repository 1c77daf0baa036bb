#pragma once

#include <windows.h>

#include <mapi.h>

#include "tests/standins/mail/mail_record.h"

namespace standin {

// Records the message and answers the number in HALVANE_MAIL_ANSWER. The Unicode records differ from those of mapi.h
// only in what their pointers point to, which `read` knows.
inline ULONG ReceiveMail(const wchar_t* route, const MapiMessage& message, FLAGS flags,
                         std::wstring (*read)(const char*)) {
  Record("route", route);
  Record("flags", std::to_wstring(flags));
  Record("subject", read(message.lpszSubject));
  Record("body", read(message.lpszNoteText));
  for (ULONG i = 0; i < message.nRecipCount; ++i) {
    const MapiRecipDesc& recipient = message.lpRecips[i];
    Record("recipient", std::to_wstring(recipient.ulRecipClass) + L' ' + read(recipient.lpszName) + L' ' +
                            read(recipient.lpszAddress));
  }
  for (ULONG i = 0; i < message.nFileCount; ++i) {
    const MapiFileDesc& file = message.lpFiles[i];
    Record("name", read(file.lpszFileName));
    Record("path", read(file.lpszPathName));
    Record("position", std::to_wstring(static_cast<LONG>(file.nPosition)));
    RecordContent(read(file.lpszPathName));
  }
  return static_cast<ULONG>(ParseLeadingInt(Setting(L"HALVANE_MAIL_ANSWER")));
}

}  // namespace standin
