// The options that choose the display a benchmark builds, and the numbers after them:
//   [--full-screen] [--bits N] [--samples N] NUMBER...
// --bits is the settings' colour depth (32 unless given), --samples their
// multisample count (none unless given). Standard C++ only: the Windows build uses it too.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"

struct DisplayOptions {
  bool fullScreen = false;
  int bits = 32;
  int samples = 0;
  std::vector<long> numbers;

  const char* Place() const { return fullScreen ? "full screen" : "in a window"; }
};

// False for an option it does not know or one without its value.
inline bool ParseDisplayOptions(int argc, char** argv, DisplayOptions* options) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--full-screen") == 0) {
      options->fullScreen = true;
    } else if (std::strcmp(argument, "--bits") == 0 || std::strcmp(argument, "--samples") == 0) {
      if (++i == argc) return false;
      (argument[2] == 'b' ? options->bits : options->samples) = std::atoi(argv[i]);
    } else if (argument[0] == '-' && argument[1] == '-') {
      return false;
    } else {
      options->numbers.push_back(std::atol(argument));
    }
  }
  return true;
}

// The number at `index`, or `fallback` when fewer were given.
inline long NumberOr(const DisplayOptions& options, size_t index, long fallback) {
  return index < options.numbers.size() ? options.numbers[index] : fallback;
}

// Settings as the program would read them from a file asking for this display.
inline void ApplyDisplayOptions(const DisplayOptions& options, int width, int height) {
  g_settings.width = width;
  g_settings.height = height;
  g_settings.colorBits = options.bits;
  g_settings.fullScreen = options.fullScreen;
  g_settings.multisample = options.samples;
}
