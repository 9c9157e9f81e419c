#include "platform/sdl/key_table.h"

#include <gtest/gtest.h>

namespace {

// Keys of French and German layouts as SDL reports them: where the key is (its scan
// code) and what it means there (its key code). Windows gives the virtual key of the
// meaning and the scan code of the place.
TEST(WindowsKeyOf, TheVirtualKeyFollowsTheLayoutAndTheScanCodeThePlace) {
  const struct {
    const char* name;
    SDL_Scancode place;
    SDL_Keycode meaning;
    core::KeyIdentity expected;
  } cases[] = {
      {"US A", SDL_SCANCODE_A, SDLK_a, {'A', 0x1E, false}},
      {"French A, where US has Q", SDL_SCANCODE_Q, SDLK_a, {'A', 0x10, false}},
      {"French M, where US has ;", SDL_SCANCODE_SEMICOLON, SDLK_m, {'M', 0x27, false}},
      {"French comma, where US has M", SDL_SCANCODE_M, SDLK_COMMA, {VK_OEM_COMMA, 0x32, false}},
      {"German Z, where US has Y", SDL_SCANCODE_Y, SDLK_z, {'Z', 0x15, false}},
      {"French e acute keeps its place's digit", SDL_SCANCODE_2, 0xE9, {'2', 0x03, false}},
      {"keypad 7 without Num Lock is Home, not extended", SDL_SCANCODE_KP_7, SDLK_HOME,
       {VK_HOME, 0x47, false}},
      {"Home of the block above the arrows is extended", SDL_SCANCODE_HOME, SDLK_HOME,
       {VK_HOME, 0x47, true}},
      {"keypad Enter is extended", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, {VK_RETURN, 0x1C, true}},
      {"a place SDL does not know gives the meaning's own scan code", SDL_SCANCODE_UNKNOWN,
       SDLK_F12, {VK_F12, 0x58, false}},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.place;
    keysym.sym = c.meaning;
    core::KeyIdentity identity{};
    ASSERT_TRUE(sdl::WindowsKeyOf(keysym, &identity)) << c.name;
    EXPECT_EQ(identity.virtualKey, c.expected.virtualKey) << c.name;
    EXPECT_EQ(identity.scanCode, c.expected.scanCode) << c.name;
    EXPECT_EQ(identity.extended, c.expected.extended) << c.name;
  }
}

TEST(WindowsKeyOf, AKeyWindowsKnowsNeitherWayIsNone) {
  SDL_Keysym keysym{};
  keysym.scancode = SDL_SCANCODE_UNKNOWN;
  keysym.sym = 0xE9;
  core::KeyIdentity identity{};
  EXPECT_FALSE(sdl::WindowsKeyOf(keysym, &identity));
}

}  // namespace
