#include "baselib/ipc/shared_memory_block.h"

#include <stdexcept>

SharedMemoryBlock::SharedMemoryBlock(const std::wstring& name)
    : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT, 0, kSize, name.c_str())),
      existed_before_(GetLastError() == ERROR_ALREADY_EXISTS),
      view_(mapping_ ? MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, kSize) : nullptr) {
  if (!view_)
    throw std::runtime_error("Could not create shared memory block.");
}
