// Run by scripts/with-wine before anything else. Wine starts its desktop process for the first program that needs the
// desktop, and that process keeps the program's standard error open for as long as any program uses the desktop: a
// test that came first would never seem to end to ctest. So this program makes Wine start the desktop now, while no
// test's output is there to inherit, says "ready", and keeps the desktop in use until Wine stops.

#include <windows.h>

#include <cstdio>

int main() {
  if (!GetDesktopWindow())
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  Sleep(INFINITE);
}
