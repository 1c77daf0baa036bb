#include "baselib/mail/email_message.h"

#include <algorithm>

#include "baselib/win/wide_text.h"

std::vector<std::wstring> SplitRecipients(const std::wstring& text) {
  std::wstring lines = text;
  for (size_t at = 0; (at = lines.find(L"\r\n", at)) != std::wstring::npos; ++at)
    lines[at] = L';';
  std::vector<std::wstring> addresses;
  for (std::wstring& address : SplitList(lines, L";\n", L" ")) {
    if (std::ranges::find(addresses, address) == addresses.end())
      addresses.push_back(std::move(address));
  }
  return addresses;
}

std::wstring JoinRecipients(const std::vector<std::wstring>& addresses) {
  std::wstring text;
  for (const std::wstring& address : addresses) {
    if (const std::wstring trimmed = TrimChars(address, L" "); !trimmed.empty())
      text += trimmed + L';';
  }
  return TrimChars(text, L";");
}

bool AreRecipientsAnsiRepresentable(const EmailMessage& message) {
  return std::ranges::all_of(message.GetTo(), IsAnsiRepresentable) &&
         std::ranges::all_of(message.GetCc(), IsAnsiRepresentable) &&
         std::ranges::all_of(message.GetBcc(), IsAnsiRepresentable);
}

bool IsMessageAnsiRepresentable(const EmailMessage& message) {
  const auto is_representable = [](const EmailAttachment& attachment) {
    return IsAnsiRepresentable(attachment.path) && IsAnsiRepresentable(attachment.name);
  };
  return IsAnsiRepresentable(message.GetSubject()) && IsAnsiRepresentable(message.GetBody()) &&
         AreRecipientsAnsiRepresentable(message) && std::ranges::all_of(message.GetAttachments(), is_representable);
}
