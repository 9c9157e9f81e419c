// Feeds arbitrary bytes to the settings reader as data/init.txt.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // fmemopen cannot open an empty buffer
  std::vector<uint8_t> bytes(data, data + size);
  FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  g_settings = Settings{};
  ReadSettings(file);
  std::fclose(file);
  // The reader writes only the values its rules allow.
  if (g_settings.vsync != 0 && g_settings.vsync != 1) __builtin_trap();
  if (g_settings.language != English && g_settings.language != Slovak) __builtin_trap();
  if (g_settings.width == 0 || g_settings.height == 0 || g_settings.colorBits == 0) __builtin_trap();
  return 0;
}
