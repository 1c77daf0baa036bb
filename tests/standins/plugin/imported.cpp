// Stands in for a DLL that a plug-in imports and that is installed beside it.

#define ENTRY extern "C" __declspec(dllexport)

ENTRY int ImportedAnswer() {
  return 42;
}
