// Stands in for a plug-in that imports a DLL of its own.

#define ENTRY extern "C" __declspec(dllexport)

extern "C" __declspec(dllimport) int ImportedAnswer();

ENTRY int PluginAnswer() {
  return ImportedAnswer();
}
