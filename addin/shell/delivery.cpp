/*
 * Hands a finished PDF on, either to a viewer or as an attachment to the default mail client, and
 * starts programs through the shell. Callers are not told when a program fails to start; only
 * mailing returns a result.
 */
#include "addin/shell/delivery.h"

#include <windows.h>

#include <shellapi.h>

#include "addin/module/log.h"
#include "baselib/mail/email_sender.h"
#include "baselib/mail/mail_clients.h"
#include "baselib/product/installation.h"

std::wstring GetViewerPath(ProductCode product) {
  std::wstring folder = GetProductInstallPath(product);
  const std::wstring program = GetProductInstallAppName(product);
  // The last separator shows whether the folder already ends in one, and its character is reused
  // if not: C:/Apps/Editor gains a slash, C:/Apps/Editor/ stays as it is.
  const size_t separator = folder.find_last_of(L"\\/");
  if (separator == std::wstring::npos || program.empty())
    return {};
  if (separator + 1 < folder.size())
    folder += folder[separator];
  return folder + program;
}

void LaunchViewer(const std::wstring& pdf_path) {
  if (pdf_path.empty())
    return;
  const std::wstring viewer = GetViewerPath(ProductCode::Editor);
  // Without an installed editor, Windows opens the file with the program registered for its type.
  if (viewer.empty())
    ShellExecuteW(nullptr, L"open", pdf_path.c_str(), nullptr, nullptr, SW_SHOWNA);
  else
    StartProgram(viewer, L'"' + pdf_path + L'"');
}

void StartProgram(const std::wstring& program, const std::wstring& parameters) {
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof(request);
  request.lpVerb = L"open";
  request.lpFile = program.c_str();
  request.lpParameters = parameters.c_str();
  request.nShow = SW_SHOW;
  ShellExecuteExW(&request);
}

bool SendPdfByEmail(const std::wstring& pdf_path) {
  EmailMessage message;
  message.AddAttachment({pdf_path, {}});
  const auto sender = CreateEmailSender(GetDefaultMailClient(), GetActiveWindow(), true, true);
  sender->SetMessage(message);
  const EmailResult result = sender->Send();
  // Any status but Sent counts as a failure and is logged by number.
  const bool sent = result.status == EmailStatus::Sent;
  if (!sent)
    LogError(L"The PDF was not sent: status %d", static_cast<int>(result.status));
  return sent;
}
