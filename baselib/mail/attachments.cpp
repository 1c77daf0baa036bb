#include "baselib/mail/attachments.h"

#include <windows.h>

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr wchar_t kSubstituteName[] = L"attachment";

std::wstring SubstituteName(const std::wstring& name, size_t index) {
  const std::wstring extension = ExtensionOf(name);
  return kSubstituteName + (index == 0 ? L"" : std::to_wstring(index)) +
         (extension.empty() || !IsAnsiRepresentable(extension) ? L"" : L'.' + extension);
}

}  // namespace

std::optional<std::vector<EmailAttachment>> NamedAttachments(const EmailMessage& message) {
  std::vector<EmailAttachment> named;
  for (EmailAttachment attachment : message.GetAttachments()) {
    if (attachment.path.empty())
      continue;
    if (attachment.name.empty() && attachment.path.find(L'\\') != std::wstring::npos)
      attachment.name = GetFileNameWithExtension(attachment.path);
    if (attachment.name.empty())
      return std::nullopt;
    named.push_back(std::move(attachment));
  }
  return named;
}

AttachmentTempFiles::~AttachmentTempFiles() {
  for (const std::wstring& folder : folders_) {
    DeleteFileW(JoinPath(folder, kSubstituteName).c_str());
    RemoveDirectoryW(folder.c_str());
  }
}

bool AttachmentTempFiles::MakeAnsi(std::vector<EmailAttachment>& attachments, bool copy_all) {
  for (size_t index = 0; index < attachments.size(); ++index) {
    auto& [path, name] = attachments[index];
    if (!IsAnsiRepresentable(name))
      name = SubstituteName(name, index);
    if (!copy_all && IsAnsiRepresentable(path))
      continue;
    const std::optional<std::wstring> copy = Copy(path);
    if (!copy)
      return false;
    path = *copy;
  }
  return true;
}

std::optional<std::wstring> AttachmentTempFiles::Copy(const std::wstring& path) {
  // The system picks a unique name by making a file; a folder then takes its place.
  const std::wstring temp = TempFolder();
  wchar_t folder[MAX_PATH] = {};
  if (temp.empty() || !GetTempFileNameW(temp.c_str(), L"tolva", 0, folder) || !DeleteFileW(folder) ||
      !CreateDirectoryW(folder, nullptr))
    return std::nullopt;
  folders_.emplace_back(folder);
  const std::wstring copy = JoinPath(folder, kSubstituteName);
  if (!CopyFileW(path.c_str(), copy.c_str(), FALSE))
    return std::nullopt;
  // A read-only copy could not be deleted.
  SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (IsAnsiRepresentable(copy))
    return copy;
  const std::wstring short_copy = JoinPath(ShortPathOf(folder), kSubstituteName);
  return IsAnsiRepresentable(short_copy) ? NonEmpty(short_copy) : std::nullopt;
}
