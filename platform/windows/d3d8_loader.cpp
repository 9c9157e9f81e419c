// Direct3DCreate8 taken from d3d8.dll when it is first called, so a machine
// without Direct3D 8 gets the program's own message instead of a loader error.
#include "platform/d3d8.h"

IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion) {
  using Create = IDirect3D8*(WINAPI*)(UINT);
  static const HMODULE library = LoadLibraryA("d3d8.dll");
  if (library == nullptr) return nullptr;
  // Through a function type without arguments, as GetProcAddress's own result is.
  const auto create = reinterpret_cast<Create>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "Direct3DCreate8")));
  return create != nullptr ? create(sdkVersion) : nullptr;
}
