#pragma once

#include <cstddef>

#include "core/memory/object.h"

struct QxMutex;

// All five accept null. Initialising a live lock, or destroying one twice, does nothing.
bool QxMutexInit(QxMutex* mutex);
void QxMutexDestroy(QxMutex* mutex);
void QxMutexLock(QxMutex* mutex);
[[nodiscard]] bool QxMutexTryLock(QxMutex* mutex);
void QxMutexUnlock(QxMutex* mutex);

// A re-entrant lock, ready once constructed. Take it with CQX_MutexGuard.
struct QxMutex {
  QxMutex() { QxMutexInit(this); }
  ~QxMutex() { QxMutexDestroy(this); }
  QxMutex(const QxMutex&) = delete;
  QxMutex& operator=(const QxMutex&) = delete;

  // The system's lock record, opaque so that this header needs no system header.
  alignas(void*) std::byte native[48];
  bool initialized = false;
};

// The base of objects that threads share.
class CQX_LockObject : public CQX_Object {
 public:
  QxMutex* GetMutex() const { return &mutex_; }

 private:
  mutable QxMutex mutex_;
};

// Holds a lock for its scope. A null lock is ignored.
class [[nodiscard]] CQX_MutexGuard {
 public:
  explicit CQX_MutexGuard(QxMutex* mutex) : mutex_(mutex) { QxMutexLock(mutex_); }
  explicit CQX_MutexGuard(QxMutex& mutex) : CQX_MutexGuard(&mutex) {}
  explicit CQX_MutexGuard(const CQX_LockObject& object) : CQX_MutexGuard(object.GetMutex()) {}
  ~CQX_MutexGuard() { QxMutexUnlock(mutex_); }
  CQX_MutexGuard(const CQX_MutexGuard&) = delete;
  CQX_MutexGuard& operator=(const CQX_MutexGuard&) = delete;

 private:
  QxMutex* mutex_;
};
