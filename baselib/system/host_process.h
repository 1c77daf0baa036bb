#pragma once

// Whether this process is the spooler's print host "splwow64.exe", whose threads cannot bring a window to the front.
bool IsSplwow64Process();
