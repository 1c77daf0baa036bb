// Loads a DLL, waits the given milliseconds and exits without unloading it.

#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 || !LoadLibraryA(argv[1]))
    return 1;
  Sleep(std::atoi(argv[2]));
  return 0;
}
