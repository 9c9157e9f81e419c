// Present, the display mode and the front buffer, in a window and in full screen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

// Checks what reaches the screen through Present and what can be read back from it. Tests make a
// device, clear or draw, present, and then look at the pictures the fake screen recorded, the last
// frame kept by seams, or the front buffer copied into an image surface. The fake screen's state
// is shared, so tests that run several cases reset it, add a new window and release the device
// before the next case.
class PresentTest : public DeviceTest {
 protected:
  HRESULT Present() { return device_->Present(nullptr, nullptr, nullptr, nullptr); }
  // Copies the front buffer into a temporary surface of the given size and format and returns what
  // GetFrontBuffer said. On a refusal, pixels is left as it was, and the surface is released
  // either way.
  HRESULT FrontBufferInto(UINT width, UINT height, D3DFORMAT format,
                          std::vector<uint32_t>* pixels = nullptr) {
    IDirect3DSurface8* surface = nullptr;
    EXPECT_EQ(device_->CreateImageSurface(width, height, format, &surface), D3D_OK);
    const HRESULT result = device_->GetFrontBuffer(surface);
    D3DLOCKED_RECT locked;
    if (pixels && SUCCEEDED(result) && surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == 0) {
      const auto* bits = static_cast<const uint32_t*>(locked.pBits);
      // The copy takes width times height values in one stretch, so it needs a format of four
      // bytes a pixel and rows with no padding between them.
      pixels->assign(bits, bits + size_t(width) * height);
      surface->UnlockRect();
    }
    surface->Release();
    return result;
  }
};

TEST_F(PresentTest, PresentShowsTheBackBufferInTheDeviceWindow) {
  CreateDrawingDevice(4, 2);
  // The count is compared with its earlier value, so presents made before this test do not matter.
  const uint64_t presentedBefore = seams::PresentCount();
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff336699, 1, 0), D3D_OK);
  ASSERT_EQ(Present(), D3D_OK);
  ASSERT_EQ(fake_screen::Shown().size(), 1u);
  const fake_screen::ShownPicture& shown = fake_screen::Shown()[0];
  EXPECT_EQ(shown.window, window_);
  EXPECT_EQ(shown.width, 4u);
  EXPECT_EQ(shown.height, 2u);
  // Eight pixels for 4 by 2. The clear's 0xff alpha is gone from the picture, which holds colour
  // alone.
  EXPECT_EQ(shown.pixels, std::vector<uint32_t>(8, 0x336699));
  EXPECT_EQ(shown.retraceWaitsBefore, 0);

  EXPECT_EQ(seams::PresentCount(), presentedBefore + 1);
  seams::Frame frame;
  ASSERT_TRUE(seams::LastPresentedFrame(&frame));
  EXPECT_EQ(frame.width, 4u);
  EXPECT_EQ(frame.pixels, shown.pixels);

  // Another window can take a windowed device's picture.
  const HWND other = fake_screen::AddWindow(10, 10);
  // This adds to the list that shown refers into and can move its elements, so shown must not be
  // read from here on.
  ASSERT_EQ(device_->Present(nullptr, nullptr, other, nullptr), D3D_OK);
  EXPECT_EQ(fake_screen::Shown().back().window, other);
}

// A clear reaches every pixel, however the draws after it fall across the target.
TEST_F(PresentTest, ClearedPixelsAroundADrawKeepTheClearColour) {
  CreateDrawingDevice(40, 3);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x112233, 1, 0), D3D_OK);
  Draw(D3DPT_LINELIST, 1,
       std::vector<ScreenVertex>{{30, 1, 0.5f, 1, kWhite}, {35, 1, 0.5f, 1, kWhite}});
  std::vector<uint32_t> expected(40 * 3, 0x112233);
  // 40 + x is row 1 of a target 40 pixels wide. Both ends of the line, 30 and 35, are expected to
  // be lit.
  for (int x = 30; x <= 35; ++x) expected[40 + x] = 0xffffff;
  ASSERT_EQ(Present(), D3D_OK);
  seams::Frame frame;
  ASSERT_TRUE(seams::LastPresentedFrame(&frame));
  EXPECT_EQ(frame.pixels, expected);
  EXPECT_EQ(BackBuffer().pixels, expected);
}

// Each picture is numbered and says where it differs from the one before: nowhere
// outside its changes. Frames that draw the same show no change; a moving triangle,
// lines on rows far apart (more runs of changed rows than a picture lists), frames
// with no clear and several samples a pixel all keep to that.
TEST_F(PresentTest, EachPictureSaysWhereItDiffersFromTheOneBefore) {
  struct Case {
    const char* name;
    D3DMULTISAMPLE_TYPE samples;
    bool clearEachFrame;
  };
  const Case cases[] = {{"one sample", D3DMULTISAMPLE_NONE, true},
                        {"four samples", D3DMULTISAMPLE_4_SAMPLES, true},
                        {"no clear", D3DMULTISAMPLE_NONE, false}};
  for (const Case& c : cases) {
    // An emptied list makes shown[0] the first picture of this case, which is what the check for
    // previous being 0 needs.
    fake_screen::Reset();
    window_ = fake_screen::AddWindow(100, 80);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 100, 80);
    parameters.MultiSampleType = c.samples;
    // Direct3D does not allow a multisampled back buffer to be lockable, so the flag has to go for
    // that case.
    if (c.samples) parameters.Flags = 0;
    CreateDevice(parameters);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The case with no clear in its frames still needs known contents to begin from.
    ClearBlack();
    // The repeated 0 and 2 give frames that must show no change. From 0 to 1 the triangle moves 2
    // pixels and overlaps its old place; from 7 to 30 it goes from x = 14 to x = 60, clear of its
    // old 20-pixel width, so both places have changed.
    const int frames[] = {0, 0, 1, 2, 2, 7, 30};  // where the triangle is, frame by frame
    for (const int at : frames) {
      if (c.clearEachFrame) ClearBlack();
      const float x = float(at) * 2;
      Draw(D3DPT_TRIANGLELIST, 1,
           std::vector<ScreenVertex>{{x, 10, 0.5f, 1, 0xff0000},
                                     {x + 20, 12, 0.5f, 1, 0x00ff00},
                                     {x + 5, 30, 0.5f, 1, 0x0000ff}});
      std::vector<ScreenVertex> lines;
      // Twenty lines on every other row from 40 to 78 keep the changed rows apart. Their grey
      // depends on the frame's position, so they change exactly when the triangle moves.
      for (float y = 40; y < 80; y += 2) {
        lines.push_back({0, y, 0.5f, 1, D3DCOLOR(0x010101 * (at + 1))});
        lines.push_back({50, y, 0.5f, 1, D3DCOLOR(0x010101 * (at + 1))});
      }
      Draw(D3DPT_LINELIST, UINT(lines.size() / 2), lines);
      ASSERT_EQ(Present(), D3D_OK);
    }
    const std::vector<fake_screen::ShownPicture>& shown = fake_screen::Shown();
    ASSERT_EQ(shown.size(), std::size(frames));
    EXPECT_EQ(shown[0].previous, 0u) << c.name;
    for (size_t i = 1; i < shown.size(); ++i) {
      const fake_screen::ShownPicture &before = shown[i - 1], &after = shown[i];
      // Numbers have to rise, but not by one; it is previous that links a picture to the one
      // before it.
      EXPECT_GT(after.number, before.number) << c.name;
      EXPECT_EQ(after.previous, before.number) << c.name;
      EXPECT_LE(after.changes.size(), size_t(screen::kMostChanges)) << c.name;
      if (frames[i] == frames[i - 1]) {
        EXPECT_TRUE(after.changes.empty()) << c.name << ", frame " << i;
      }
      for (uint32_t y = 0; y < after.height; ++y) {
        for (uint32_t x = 0; x < after.width; ++x) {
          const size_t at = size_t(y) * after.width + x;
          // The check runs one way: a pixel that differs must lie in a listed rectangle, but a
          // rectangle may also cover pixels that stayed the same. That lets nearby runs be merged
          // to keep within kMostChanges.
          if (before.pixels[at] == after.pixels[at]) continue;
          bool inChanges = false;
          for (const screen::Rect& r : after.changes) {
            inChanges = inChanges || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
          }
          ASSERT_TRUE(inChanges) << c.name << ": pixel " << x << ", " << y << " of frame " << i;
        }
      }
    }
    device_->Release();
    device_ = nullptr;
  }
}

// Pixels drawn in one frame and cleared in the next show the clear, though a draw
// after the clear that passes nowhere, over them and a pixel drawn again as it was,
// is what gives their memory the clear's colour.
TEST_F(PresentTest, PixelsClearedUnderADrawThatPassesNowhereShowTheClear) {
  // The top edge of the wide triangle ends at 6.9, so it reaches pixel 6 and leaves pixel 7 black.
  // The small one ends at 0.9 and reaches pixel 0 alone.
  CreateDrawingDevice(8, 12);
  // Row 0's pixels 0 to 6, and pixel 0 alone.
  const std::vector<ScreenVertex> wide{
      {0, 0, 0.5f, 1, kWhite}, {6.9f, 0, 0.5f, 1, kWhite}, {0, 10, 0.5f, 1, kWhite}};
  const std::vector<ScreenVertex> firstPixel{
      {0, 0, 0.5f, 1, kWhite}, {0.9f, 0, 0.5f, 1, kWhite}, {0, 0.9f, 0.5f, 1, kWhite}};
  const auto firstRow = [] {
    const std::vector<uint32_t>& pixels = fake_screen::Shown().back().pixels;
    return std::vector<uint32_t>(pixels.begin(), pixels.begin() + 8);
  };
  Draw(D3DPT_TRIANGLELIST, 1, wide);
  ASSERT_EQ(Present(), D3D_OK);
  ASSERT_EQ(firstRow(), (std::vector<uint32_t>{0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff,
                                               0xffffff, 0xffffff, 0}));

  ClearBlack();
  // Pixel 0 is white again, just as in the picture before, so this draw by itself makes no visible
  // difference.
  Draw(D3DPT_TRIANGLELIST, 1, firstPixel);
  // With D3DCMP_NEVER the next draw covers pixels 0 to 6 but stores none of its own colour.
  ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER), D3D_OK);
  Draw(D3DPT_TRIANGLELIST, 1, wide);
  ASSERT_EQ(Present(), D3D_OK);
  // Pixels 1 to 6 differ from the last picture because of the clear alone. If the change were
  // tracked just through draws that pass, they would still show white.
  EXPECT_EQ(firstRow(), (std::vector<uint32_t>{0xffffff, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PresentTest, PresentRefusesRectanglesAndLockedBackBuffers) {
  CreateDrawingDevice(4, 2);
  const RECT rect{0, 0, 2, 2};
  EXPECT_EQ(device_->Present(&rect, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Present(nullptr, &rect, nullptr, nullptr), D3DERR_INVALIDCALL);
  IDirect3DSurface8* backBuffer = nullptr;
  device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  D3DLOCKED_RECT locked;
  // The rectangles were refused for their arguments; this lock is what makes a plain Present fail.
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(Present(), D3DERR_INVALIDCALL);
  backBuffer->UnlockRect();
  backBuffer->Release();
  // None of the three refused calls reached the screen.
  EXPECT_TRUE(fake_screen::Shown().empty());
}

TEST_F(PresentTest, OnlyIntervalOneWaitsForTheRetrace) {
  struct Case {
    UINT interval;
    int waits;
  };
  // The default interval behaves as the immediate one here and waits for no retrace.
  const Case cases[] = {{D3DPRESENT_INTERVAL_ONE, 1},
                        {D3DPRESENT_INTERVAL_IMMEDIATE, 0},
                        {D3DPRESENT_INTERVAL_DEFAULT, 0}};
  for (const Case& c : cases) {
    fake_screen::Reset();
    window_ = fake_screen::AddWindow(640, 480);
    // Direct3D 8 takes a presentation interval for full-screen devices, so the cases are run in
    // full screen.
    D3DPRESENT_PARAMETERS parameters = FullScreenParameters(window_, 640, 480);
    parameters.FullScreen_PresentationInterval = c.interval;
    CreateDevice(parameters);
    ASSERT_EQ(Present(), D3D_OK);
    ASSERT_EQ(fake_screen::Shown().size(), 1u);
    EXPECT_EQ(fake_screen::Shown()[0].retraceWaitsBefore, c.waits) << "interval " << c.interval;
    device_->Release();
    device_ = nullptr;
  }
}

TEST_F(PresentTest, FlippingPassesTheBackBuffersOn) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 4, 4);
  parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  parameters.BackBufferCount = 2;
  CreateDevice(parameters);
  IDirect3DSurface8 *first = nullptr, *second = nullptr, *next = nullptr;
  device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &first);
  device_->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &second);
  ASSERT_EQ(Present(), D3D_OK);
  device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &next);
  // After one flip, index 0 names the surface that was at index 1. The surfaces keep their
  // identity and it is their order that changes.
  EXPECT_EQ(next, second);
  EXPECT_NE(first, second);
  // second and next are the same surface, and it is released twice because it was fetched twice.
  for (IDirect3DSurface8* surface : {first, second, next}) surface->Release();
}

TEST_F(PresentTest, TheDisplayModeIsTheDesktopsOrTheFullScreenOne) {
  // The sizes of 0 leave the back buffer's size to the device. The mode reported below is still
  // the desktop's, 1024 by 768, and not the window's.
  CreateDevice(WindowedParameters(window_, 0, 0));
  D3DDISPLAYMODE mode;
  ASSERT_EQ(device_->GetDisplayMode(&mode), D3D_OK);
  EXPECT_EQ(mode.Width, 1024u);
  EXPECT_EQ(mode.Height, 768u);
  EXPECT_EQ(mode.RefreshRate, 60u);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(device_->GetDisplayMode(nullptr), D3DERR_INVALIDCALL);
  // device_ is stale from here until CreateDevice in the loop replaces it, and the last Release in
  // the loop is followed by setting it to null.
  device_->Release();

  struct Case {
    D3DFORMAT backBuffer, display;
  };
  // A display mode has no alpha, so an A8R8G8B8 back buffer is reported as X8R8G8B8, while R5G6B5
  // is reported unchanged.
  const Case cases[] = {{D3DFMT_R5G6B5, D3DFMT_R5G6B5}, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}};
  for (const Case& c : cases) {
    CreateDevice(FullScreenParameters(window_, 800, 600, c.backBuffer));
    ASSERT_EQ(device_->GetDisplayMode(&mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(mode.Format, c.display);
    device_->Release();
  }
  device_ = nullptr;
}

// In a window the front buffer is the whole screen, as the screen reads it.
TEST_F(PresentTest, AWindowsFrontBufferIsTheWholeScreen) {
  CreateDrawingDevice(4, 4);
  std::vector<uint32_t> screen(1024 * 768, 0x102030);
  // The last pixel, at row 767 and column 1023, gets its own colour, so a copy that is cut short
  // or misplaces its rows is noticed.
  screen[1024 * 767 + 1023] = 0xabcdef;
  fake_screen::SetScreenContents(screen);
  std::vector<uint32_t> pixels;
  ASSERT_EQ(FrontBufferInto(1024, 768, D3DFMT_A8R8G8B8, &pixels), D3D_OK);
  // The screen's contents have no alpha, and the copy fills it in as 0xff.
  EXPECT_EQ(pixels[0], 0xff102030u);
  EXPECT_EQ(pixels.back(), 0xffabcdefu);
  // The surface has to match the screen's size, not the window's 4 by 4, and the next call shows
  // that X8R8G8B8 is refused even at the right size.
  EXPECT_EQ(FrontBufferInto(4, 4, D3DFMT_A8R8G8B8), D3DERR_INVALIDCALL);
  EXPECT_EQ(FrontBufferInto(1024, 768, D3DFMT_X8R8G8B8), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetFrontBuffer(nullptr), D3DERR_INVALIDCALL);
}

// In full screen it is the last presented frame, black before the first.
TEST_F(PresentTest, AFullScreenFrontBufferIsTheLastPresentedFrame) {
  CreateDevice(FullScreenParameters(window_, 640, 480));
  std::vector<uint32_t> pixels;
  ASSERT_EQ(FrontBufferInto(640, 480, D3DFMT_A8R8G8B8, &pixels), D3D_OK);
  EXPECT_EQ(pixels, std::vector<uint32_t>(640 * 480, 0xff000000));

  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x445566, 1, 0);
  ASSERT_EQ(Present(), D3D_OK);
  // This clear is not presented, so the read below must still find 0x445566 rather than the back
  // buffer's new colour.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x778899, 1, 0);
  ASSERT_EQ(FrontBufferInto(640, 480, D3DFMT_A8R8G8B8, &pixels), D3D_OK);
  EXPECT_EQ(pixels, std::vector<uint32_t>(640 * 480, 0xff445566));
  // The desktop's size, which a windowed device needs, is refused here because the full-screen
  // mode is 640 by 480.
  EXPECT_EQ(FrontBufferInto(1024, 768, D3DFMT_A8R8G8B8), D3DERR_INVALIDCALL);
}

}  // namespace
