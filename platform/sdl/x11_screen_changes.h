// Which bands of the X screen have changed since they were last read, as the
// server's DAMAGE extension accounts for them: every drawing on the root window and
// on the windows over it. Without the extension every band always has.
#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace sdl {

// The screen is read in this many bands of rows.
constexpr size_t kScreenBands = 16;
using ScreenBands = std::bitset<kScreenBands>;

class ScreenChanges {
 public:
  // Starts to account for the changes to the root window, through the connection.
  ScreenChanges(Display* display, Window root);
  ~ScreenChanges();
  ScreenChanges(const ScreenChanges&) = delete;
  ScreenChanges& operator=(const ScreenChanges&) = delete;

  // The bands of `rows` rows each that have changed since the last call, all of them
  // at the first, and forgets them: they are to be read now.
  ScreenBands Take(size_t rows);
  // Makes every band count as changed, as when a read of them failed.
  void ChangeAll() { allChanged_ = true; }

 private:
  Display* display_;
  uint32_t damage_ = 0;  // 0 without the extension
  uint32_t region_ = 0;  // where Take puts the changes it takes
  bool allChanged_ = true;
};

}  // namespace sdl
