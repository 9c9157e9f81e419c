// The start-up settings and their reader for data/init.txt.
#pragma once

#include <cstdint>
#include <cstdio>

// Settings.language: which text every message box shows.
enum Language : int32_t { Slovak = 0, English = 1 };

struct Settings {
  int32_t width = 800;
  int32_t height = 600;
  int32_t colorBits = 16;
  bool fullScreen = true;
  int32_t language = English;
  int32_t vsync = 0;
  int32_t multisample = 0;
};

extern Settings g_settings;

// Fills g_settings from data/init.txt in the working directory. True when the
// user is to be asked whether to run full screen: the file could not be opened,
// or a "fullscreen" line asked for the question.
bool LoadSettings();

// LoadSettings on a file that is already open: every line applied, then the
// defaults. The caller closes the file.
bool ReadSettings(FILE* file);

// Reads the next line (at most capacity - 1 characters) into `line` and splits it
// into `key` and `value`, each a buffer of at least `capacity` bytes. False, with
// an empty `line` and `key` and `value` untouched, when nothing more can be read.
bool ReadSettingLine(char* line, FILE* file, char* key, char* value, int capacity);

// Text to integer as atoi reads it; values beyond the 32-bit range saturate.
int32_t ReadSettingInteger(const char* text);
