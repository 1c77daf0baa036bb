// Logs from DllMain, as the add-in does, into a file beside itself.

#include "baselib/log/file_appender.h"
#include "baselib/log/simple_log.h"
#include "baselib/win/path.h"

namespace {

SimpleLog::SimpleLogPtr module_log;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    module_log = SimpleLog::CreateSimpleLog(L"LoggingModule");
    module_log->AddAppender(std::make_shared<SimpleLog::CFileAppender>(ModuleFilePath(module) + L".log"));
    module_log->Init();
    // DllMain runs under the loader lock, so logging must not wait for a thread that has yet to
    // start.
    for (int i = 0; i < 500; ++i)
      module_log->Debug(L"attach");
  } else if (reason == DLL_PROCESS_DETACH) {
    // When the process exits, its other threads have already ended, so nothing here may depend on
    // one.
    module_log->Debug(L"detach");
    module_log.reset();
  }
  return TRUE;
}
