#pragma once

#include "core/platform/raw_file.h"

// Opens a new, empty file in the system's temporary folder (TMPDIR or /tmp on POSIX, the folder that GetTempPathW
// names on Windows) that no other process may open and that the system removes when it is closed or the process ends,
// however it ends: it has no name on Linux (O_TMPFILE; where the file system refuses that, a named file is unlinked at
// once), and on Windows it is opened for deletion on close and shared with none. What it holds is bounded by the disk:
// a write that does not fit fails. Null when no such file can be made.
[[nodiscard]] RawFilePtr QxOpenTemporaryFile(IQX_Allocator* allocator = nullptr);
