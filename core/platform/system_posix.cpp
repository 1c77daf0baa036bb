/*
 * Implements the platform services with POSIX calls; debug output does nothing here. The functions
 * share no variables, but QxPageFree reads the length that QxPageAlloc stored one page before the
 * address it returned, so it must get exactly such an address.
 */
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "core/memory/checked_integer.h"
#include "core/platform/system.h"

void QxGetSystemTime(QxSystemTime* time) {
  timespec now{};
  tm utc{};
  // The result is written only after both calls succeed, so a failure leaves the caller's value as
  // it was.
  if (!time || clock_gettime(CLOCK_REALTIME, &now) != 0 || !gmtime_r(&now.tv_sec, &utc))
    return;
  const auto field = [](auto value) { return static_cast<uint16_t>(value); };
  *time = {field(utc.tm_year + 1900), field(utc.tm_mon + 1), field(utc.tm_wday), field(utc.tm_mday),
           field(utc.tm_hour),        field(utc.tm_min),     field(utc.tm_sec),  field(now.tv_nsec / 1'000'000)};
}

void QxDebugOutput(const QxWChar*) {}

size_t QxGetPageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// munmap needs the length, which is kept in an extra page before the caller's.
void* QxPageAlloc(size_t size) {
  // An overflowing sum becomes 0, a length that mmap refuses, so it ends as null. With 4096-byte
  // pages, 10000 bytes ask for 14096 and the caller's memory starts 4096 in.
  const size_t length = (CheckedSize(size) + QxGetPageSize()).ValueOr(0);
  void* pages = size ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
  if (pages == MAP_FAILED)
    return nullptr;
  *static_cast<size_t*>(pages) = length;
  return static_cast<uint8_t*>(pages) + QxGetPageSize();
}

void QxPageFree(void* address) {
  if (!address)
    return;
  void* pages = static_cast<uint8_t*>(address) - QxGetPageSize();
  munmap(pages, *static_cast<size_t*>(pages));
}

bool QxSystemRandom(uint32_t* buffer, int count) {
  if (!buffer || count < 0)
    return false;
  const size_t size = count * sizeof(uint32_t);
  for (size_t done = 0; done < size;) {
    // One call may fill less than was asked or be interrupted by a signal, so the loop resumes
    // after the bytes already done.
    const ssize_t filled = getrandom(reinterpret_cast<uint8_t*>(buffer) + done, size - done, 0);
    if (filled < 0 && errno != EINTR)
      return false;
    done += filled < 0 ? 0 : filled;
  }
  return true;
}
