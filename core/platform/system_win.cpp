/*
 * Implements the platform services directly on the Win32 API, with no state kept between calls.
 * Memory from QxPageAlloc has to go back through QxPageFree.
 */
#include <windows.h>

#include <wincrypt.h>

#include <bit>

#include "core/memory/checked_integer.h"
#include "core/platform/system.h"

void QxGetSystemTime(QxSystemTime* time) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  // The cast compiles only while both structures have the same size, and it is right only while
  // their fields keep the same order.
  if (time)
    *time = std::bit_cast<QxSystemTime>(now);
}

void QxDebugOutput(const QxWChar* text) {
  OutputDebugStringW(text);
}

size_t QxGetPageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

void* QxPageAlloc(size_t size) {
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void QxPageFree(void* address) {
  // MEM_RELEASE demands a size of 0 and frees the whole reservation.
  if (address)
    VirtualFree(address, 0, MEM_RELEASE);
}

bool QxSystemRandom(uint32_t* buffer, int count) {
  // The byte count must fit 32 bits: 0x40000000 words would need 2^32 bytes and are refused.
  const CQX_CheckedUInt32 size = CQX_CheckedUInt32(count) * sizeof(uint32_t);
  HCRYPTPROV provider = 0;
  // Without CRYPT_VERIFYCONTEXT the call fails for a user who has no default key container.
  if (!buffer || !size.IsValid() ||
      !CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
    return false;
  const bool filled = CryptGenRandom(provider, size.Value(), reinterpret_cast<BYTE*>(buffer));
  CryptReleaseContext(provider, 0);
  return filled;
}
