#pragma once

#include <string>

// The child's side: saves over `folder`/target, makes `folder`/ready once the temporary file holds data, and waits.
inline constexpr char kSaveFolderVariable[] = "REPLACEMENT_TEST_FOLDER";

// Starts this program's test DISABLED_`child`, of whichever suite, in a process of its own on `folder`, waits until it
// has made `folder`/ready, and kills it. False when it could not be started or did not get so far.
bool KillSaveMidway(const std::string& folder, const std::string& child = "SavesUntilKilled");
