#include "addin/module/log.h"

#include "addin/module/module.h"
#include "baselib/log/file_appender.h"
#include "baselib/product/switches.h"
#include "baselib/win/path.h"

namespace {

SimpleLog::SimpleLogPtr g_log;

}  // namespace

void OpenAddinLog(DWORD thread) {
  if (!IsLogEnabled())
    return;
  const std::wstring folder = JoinPath(GetAddinDataFolder(true), L"Halvane-Log");
  g_log = SimpleLog::CreateSimpleLog(L"VisioAddin", folder);
  if (!g_log)
    return;
  g_log->SetLevel(SimpleLog::Level::Debug);
  // Without a folder there is no log, since a tool may hand over a log file only in that folder.
  if (!folder.empty() && EnsureFolderExists(folder)) {
    g_log->AddAppender(std::make_shared<SimpleLog::CFileAppender>(
        SimpleLog::FormatLogText(L"%s\\VisioAddin%d.log", folder.c_str(), thread)));
  }
  if (!g_log->Init())
    g_log.reset();
}

void CloseAddinLog() {
  g_log.reset();
}

SimpleLog::ISimpleLog* AddinLog() {
  return g_log.get();
}
