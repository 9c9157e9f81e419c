/*
 * Checks which module and icon handles can be found, and that ShowCursor's counter and SDL's
 * cursor state move together.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/seams/testing.h"
#include "platform/win32.h"

namespace {

TEST(Resources, ThePredefinedIconAndCursorAndIcon101AreThere) {
  HINSTANCE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
  EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);

  // Predefined images belong to the null instance and numbered ones to the program, so the calls
  // below that swap the two must give null.
  HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
  HICON own = LoadIconA(program, MAKEINTRESOURCEA(101));
  EXPECT_NE(logo, nullptr);
  EXPECT_NE(own, nullptr);
  EXPECT_NE(own, logo);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);

  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(101)), nullptr) << "101 is the program's";
  EXPECT_EQ(LoadIconA(program, IDI_WINLOGO), nullptr) << "the program has no such icon";
  EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(102)), nullptr);
  EXPECT_EQ(LoadCursorA(program, IDC_ARROW), nullptr);
}

TEST(Cursor, ShowCursorKeepsTheDisplayCounter) {
  // The cursor shows while the counter is 0 or more. After two hides it stands at -2, so one show
  // (-1) still leaves the cursor hidden and the second (0) brings it back. The steps end at 0,
  // which leaves the process-wide counter as it was found.
  const struct {
    BOOL show;
    int counter;
    int sdlShows;
  } steps[] = {{FALSE, -1, SDL_DISABLE}, {FALSE, -2, SDL_DISABLE}, {TRUE, -1, SDL_DISABLE},
               {TRUE, 0, SDL_ENABLE},    {TRUE, 1, SDL_ENABLE},    {FALSE, 0, SDL_ENABLE}};
  EXPECT_EQ(seams::CursorCounter(), 0);
  for (const auto& step : steps) {
    EXPECT_EQ(ShowCursor(step.show), step.counter);
    EXPECT_EQ(seams::CursorCounter(), step.counter);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), step.sdlShows)
        << "after the counter reached " << step.counter;
  }
}

}  // namespace
