#include <windows.h>

#include <utility>

#include "core/platform/mutex.h"

namespace {

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(QxMutex::native));

CRITICAL_SECTION* Native(QxMutex* mutex) {
  return reinterpret_cast<CRITICAL_SECTION*>(mutex->native);
}

}  // namespace

bool QxMutexInit(QxMutex* mutex) {
  if (mutex && !mutex->initialized)
    mutex->initialized = InitializeCriticalSectionAndSpinCount(Native(mutex), 0);
  return mutex && mutex->initialized;
}

void QxMutexDestroy(QxMutex* mutex) {
  if (mutex && std::exchange(mutex->initialized, false))
    DeleteCriticalSection(Native(mutex));
}

void QxMutexLock(QxMutex* mutex) {
  if (mutex)
    EnterCriticalSection(Native(mutex));
}

bool QxMutexTryLock(QxMutex* mutex) {
  return mutex && TryEnterCriticalSection(Native(mutex));
}

void QxMutexUnlock(QxMutex* mutex) {
  if (mutex)
    LeaveCriticalSection(Native(mutex));
}
