// Starting: the settings file, the full-screen question, and what the display is built as.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/settings.h"
#include "display/display.h"
#include "platform/d3d8.h"
#include "tests/scenario/scenario.h"
#include "tests/support/own_process.h"

namespace {

// The defaults stay when the device cannot be asked, and they match no size or format a test
// expects.
struct BackBuffer {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Call this from an action, while the device exists. It copies plain values out, so the result can
// still be checked after Run has torn the device down.
BackBuffer CurrentBackBuffer() {
  BackBuffer result;
  IDirect3DSurface8* surface = nullptr;
  if (FAILED(g_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) return result;
  D3DSURFACE_DESC desc;
  if (SUCCEEDED(surface->GetDesc(&desc))) result = {desc.Width, desc.Height, desc.Format};
  // GetBackBuffer adds a reference to the surface; it is given back whether or not GetDesc
  // succeeded.
  surface->Release();
  return result;
}

// The sizes are taken in an action after the first frame, because the window is gone by the time
// Run returns. The size is that of the client area, while 20, 30 is the corner of the outer frame.
TEST(Start, WithoutSettingsAsksAndNoGivesAWindow) {
  InOwnProcess([] {
    Scenario program;
    program.AnswerQuestionWith(IDNO);
    std::string clientSize;
    RECT outer = {};
    program.AfterFrames(1, [&] {
      clientSize = ClientSizeOf(g_hWnd);
      GetWindowRect(g_hWnd, &outer);
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(program.BoxTexts(),
              std::vector<std::string>{LookupMessage(MSG_ASK_FULLSCREEN, English).text});
    EXPECT_FALSE(g_settings.fullScreen);
    EXPECT_EQ(clientSize, "800x600");
    EXPECT_EQ(outer.left, 20);
    EXPECT_EQ(outer.top, 30);
  });
}

TEST(Start, WithoutSettingsYesGivesSixteenBitFullScreen) {
  InOwnProcess([] {
    Scenario program;
    program.AnswerQuestionWith(IDYES);
    BackBuffer backBuffer;
    D3DDISPLAYMODE mode = {};
    program.AfterFrames(1, [&] {
      backBuffer = CurrentBackBuffer();
      // The display mode is asked for as well as the back buffer, to show that the screen itself
      // was switched to 800 x 600.
      g_pDevice->GetDisplayMode(&mode);
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(g_settings.fullScreen);
    EXPECT_EQ(backBuffer.width, 800u);
    EXPECT_EQ(backBuffer.height, 600u);
    EXPECT_EQ(backBuffer.format, D3DFMT_R5G6B5);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
  });
}

// Yes means full screen even after a line that asked for a window.
TEST(Start, YesAfterNoThenMaybeGivesFullScreen) {
  // The second line is neither yes nor no, so the question is asked although the first line
  // already gave an answer. The user's Yes must then replace the "no" read before it.
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\nfullscreen = maybe\n");
    program.AnswerQuestionWith(IDYES);
    bool fullScreenShown = false;
    program.AfterFrames(1, [&] {
      // Read from the live window's style, so the test covers the window that was built and not
      // just the stored setting.
      fullScreenShown = (GetWindowLongA(g_hWnd, GWL_STYLE) & WS_POPUP) != 0;
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(g_settings.fullScreen);
    EXPECT_TRUE(fullScreenShown);
  });
}

// The question is asked after the language line has been read, so it already appears in that
// language. The expected texts are written out here instead of looked up, which also checks the
// message table's own entries.
TEST(Start, TheQuestionSpeaksTheFilesLanguage) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("language = 1\nfullscreen = maybe\n");
    program.AfterFrames(1, [] { seams::PressKey(VK_ESCAPE); });
    EXPECT_EQ(program.Run(), 0);
    ASSERT_EQ(seams::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(seams::MessageBoxesShown()[0].caption,
              "Nastavenie obrazovky (pocas behu pomocou F4)");
    EXPECT_EQ(seams::MessageBoxesShown()[0].text, "Cela obrazovka?");
  });
}

TEST(Start, SettingsChooseTheWindowAndAskNothing) {
  InOwnProcess([] {
    Scenario program;
    // The lines end in \r\n here and in \n elsewhere; a stray \r must not spoil a number or the
    // "no". Since the file settles the mode, no box may appear.
    program.WriteSettings("width = 640\r\nheight = 480\r\nfullscreen = no\r\n");
    std::string clientSize;
    program.AfterFrames(1, [&] {
      clientSize = ClientSizeOf(g_hWnd);
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seams::MessageBoxesShown().empty());
    EXPECT_EQ(clientSize, "640x480");
  });
}

// The format is read from the running device, so this follows the setting all the way: 24 bits
// must give three bytes a pixel, and 32 bits the same colours with an unused fourth byte.
TEST(Start, FullScreenColourDepthsChooseTheirFormats) {
  struct Case {
    int colorBits;
    D3DFORMAT backBuffer;
  };
  for (const Case c : {Case{24, D3DFMT_R8G8B8}, Case{32, D3DFMT_X8R8G8B8}}) {
    InOwnProcess([c] {
      Scenario program;
      program.WriteSettings("fullscreen = yes\ncolorbit = " + std::to_string(c.colorBits) + "\n");
      BackBuffer backBuffer;
      program.AfterFrames(1, [&] {
        backBuffer = CurrentBackBuffer();
        seams::PressKey(VK_ESCAPE);
      });
      EXPECT_EQ(program.Run(), 0);
      // Run has returned by now, so this compares the copy the action made.
      EXPECT_EQ(backBuffer.format, c.backBuffer) << c.colorBits << " bits";
    });
  }
}

}  // namespace
