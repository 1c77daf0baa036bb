#include <pthread.h>

#include <utility>

#include "core/platform/mutex.h"

namespace {

static_assert(sizeof(pthread_mutex_t) <= sizeof(QxMutex::native));

pthread_mutex_t* Native(QxMutex* mutex) {
  return reinterpret_cast<pthread_mutex_t*>(mutex->native);
}

}  // namespace

bool QxMutexInit(QxMutex* mutex) {
  if (!mutex)
    return false;
  if (!std::exchange(mutex->initialized, true))
    new (mutex->native) pthread_mutex_t(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP);
  return true;
}

void QxMutexDestroy(QxMutex* mutex) {
  if (mutex && std::exchange(mutex->initialized, false))
    pthread_mutex_destroy(Native(mutex));
}

void QxMutexLock(QxMutex* mutex) {
  if (mutex)
    pthread_mutex_lock(Native(mutex));
}

bool QxMutexTryLock(QxMutex* mutex) {
  return mutex && pthread_mutex_trylock(Native(mutex)) == 0;
}

void QxMutexUnlock(QxMutex* mutex) {
  if (mutex)
    pthread_mutex_unlock(Native(mutex));
}
