#pragma once

#include <cstdint>

// How the temporary file of a replacement is opened on Windows. For raw_file_win.cpp and its tests.
namespace win32 {

// What is known of the target when its replacement is opened.
struct ReplacementPlan {
  bool target_exists = false;
  // Every entry of its access list came from its folder, as those of a new file there do, so that a list that
  // cannot be set on the new file widens nothing.
  bool access_list_inherited = false;
};

ReplacementPlan PlanReplacement(const wchar_t* target);
// Whether every entry of a security descriptor's access list came from the folder. An empty list, or none, did not:
// a new file in a folder that passes nothing on gets a list of its own.
bool IsOnlyInherited(void* descriptor);
// Reading, writing and deleting, and changing the access list only when there is one to keep. Never changing the
// owner: few users hold that right, and a handle of its own asks for it where the owner is kept.
uint32_t ReplacementAccess(const ReplacementPlan& plan);

}  // namespace win32
