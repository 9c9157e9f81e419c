// The depth test and write, in the depth buffer's own precision.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

constexpr D3DCOLOR kRed = 0xff0000, kGreen = 0x00ff00;

// A triangle over the whole 8 x 8 target at one depth.
std::vector<ScreenVertex> Cover(float z, D3DCOLOR colour) {
  return {{-1, -1, z, 1, colour}, {20, -1, z, 1, colour}, {-1, 20, z, 1, colour}};
}

class DepthTest : public DeviceTest {
 protected:
  // Draws the two covers in order and returns the colour left.
  uint32_t Overlap(float firstZ, D3DCOLOR first, float secondZ, D3DCOLOR second) {
    ClearBlack();
    Draw(D3DPT_TRIANGLELIST, 1, Cover(firstZ, first));
    Draw(D3DPT_TRIANGLELIST, 1, Cover(secondZ, second));
    return BackBuffer().At(3, 3);
  }
};

TEST_F(DepthTest, LessKeepsTheNearerWhateverTheOrder) {
  CreateDrawingDevice(8, 8);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  EXPECT_EQ(Overlap(0.2f, kRed, 0.8f, kGreen), kRed);
  EXPECT_EQ(Overlap(0.8f, kGreen, 0.2f, kRed), kRed);
  // Equal depth is not less: the first stays.
  EXPECT_EQ(Overlap(0.5f, kRed, 0.5f, kGreen), kRed);
}

TEST_F(DepthTest, StatesDecideTestAndWrite) {
  CreateDrawingDevice(8, 8);
  DWORD value = 0;
  device_->GetRenderState(D3DRS_ZFUNC, &value);
  EXPECT_EQ(value, DWORD(D3DCMP_LESSEQUAL));
  // The default passes equal depths: the later draw wins.
  EXPECT_EQ(Overlap(0.5f, kRed, 0.5f, kGreen), kGreen);

  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
  EXPECT_EQ(Overlap(0.2f, kRed, 0.8f, kGreen), 0u) << "nothing is farther than the cleared 1.0";

  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  EXPECT_EQ(Overlap(0.2f, kRed, 0.8f, kGreen), kGreen) << "the nearer one left no depth";

  device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  EXPECT_EQ(Overlap(0.2f, kRed, 0.8f, kGreen), kGreen) << "without the test the last draw wins";
}

TEST_F(DepthTest, DepthIsOnByDefaultOnlyWithADepthBuffer) {
  for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_UNKNOWN}) {
    CreateDevice(WindowedParameters(window_, 8, 8, format));
    DWORD enabled = 7;
    device_->GetRenderState(D3DRS_ZENABLE, &enabled);
    EXPECT_EQ(enabled, DWORD(format == D3DFMT_UNKNOWN ? D3DZB_FALSE : D3DZB_TRUE));
    device_->Release();
    device_ = nullptr;
  }
}

// Two depths closer together than a 16-bit level and farther apart than a 24-bit one:
// a 16-bit buffer cannot tell the nearer from the other.
TEST_F(DepthTest, DepthBufferPrecisionDecidesCloseCalls) {
  struct Case {
    D3DFORMAT format;
    bool nearerSeen;
  };
  const Case cases[] = {{D3DFMT_D16, false},  {D3DFMT_D16_LOCKABLE, false}, {D3DFMT_D15S1, false},
                        {D3DFMT_D24X8, true}, {D3DFMT_D24S8, true},         {D3DFMT_D32, true}};
  for (const Case& c : cases) {
    CreateDrawingDevice(8, 8, c.format);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    EXPECT_EQ(Overlap(0.25f, kRed, 0.25f - 1e-6f, kGreen), c.nearerSeen ? kGreen : kRed)
        << "depth format " << c.format;
    device_->Release();
    device_ = nullptr;
  }
}

TEST_F(DepthTest, ClearSetsTheDepthTestedAgainst) {
  CreateDrawingDevice(8, 8);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
  Draw(D3DPT_TRIANGLELIST, 1, Cover(0.6f, kRed));
  EXPECT_EQ(BackBuffer().At(3, 3), 0u);
  Draw(D3DPT_TRIANGLELIST, 1, Cover(0.4f, kGreen));
  EXPECT_EQ(BackBuffer().At(3, 3), kGreen);
}

}  // namespace

// A row that crosses pixels drawn before and pixels that still hold the clear is
// tested against each: the nearer earlier draw keeps its pixels, and the rest of
// the row, though in the same tiles, takes the later draw.
TEST_F(DepthTest, ARowOverDrawnAndClearedPixelsTestsEachAgainstItsOwnDepth) {
  CreateDrawingDevice(8, 8);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  ClearBlack();
  const auto square = [](float left, float right, float z, D3DCOLOR colour) {
    return std::vector<ScreenVertex>{{left, -1, z, 1, colour}, {right, -1, z, 1, colour},
                                     {left, 9, z, 1, colour}, {right, 9, z, 1, colour}};
  };
  // Columns 1 and 2, near; then every column, farther, in rows that start at column 0.
  Draw(D3DPT_TRIANGLESTRIP, 2, square(0.5f, 2.5f, 0.2f, kRed));
  Draw(D3DPT_TRIANGLESTRIP, 2, square(-1, 9, 0.6f, kGreen));
  const Image image = BackBuffer();
  for (UINT y = 0; y < 8; ++y) {
    for (UINT x = 0; x < 8; ++x) {
      EXPECT_EQ(image.At(x, y), x == 1 || x == 2 ? kRed : kGreen) << "pixel " << x << ", " << y;
    }
  }
}

// Pixels drawn at one depth over the clear need not store it at once; whatever is
// drawn later over them, at one depth or many, in any order, meets the depth a
// buffer that stores every pixel's depth would hold. A clear in two halves keeps
// every pixel's depth stored, so the same draws after it are the measure.
class DepthAfterClearTest : public DeviceTest {
 protected:
  static constexpr UINT kWidth = 150, kHeight = 12;  // rows of three tiles, the last short

  static std::vector<ScreenVertex> Box(float left, float right, float leftZ, float rightZ,
                                       D3DCOLOR colour) {
    return {{left, -1, leftZ, 1, colour}, {right, -1, rightZ, 1, colour},
            {left, kHeight + 1, leftZ, 1, colour}, {right, kHeight + 1, rightZ, 1, colour}};
  }

  // Depth near 0 stored everywhere, for memory that a clear does not fill to hold.
  void StoreNearDepth() {
    DWORD function = 0, write = 0;
    device_->GetRenderState(D3DRS_ZFUNC, &function);
    device_->GetRenderState(D3DRS_ZWRITEENABLE, &write);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Draw(D3DPT_TRIANGLESTRIP, 2, Box(-1, 151, 0, 0.1f, kWhite));
    device_->SetRenderState(D3DRS_ZFUNC, function);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, write);
  }

  // Two frames of the draws, in order or in reverse, each after a clear whole or in
  // halves; then the depth left at each pixel, to a tenth, shown in colour.
  Image DrawFrames(bool reversed, bool clearInHalves) {
    const std::vector<std::function<void()>> draws = {
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(-1, 40, 0.3f, 0.3f, kRed)); },
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(60, 100, 0.7f, 0.7f, kGreen)); },
        // Beside the two above in the same rows, at other depths either side of the clear.
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(110, 151, 0.4f, 0.4f, 0x0000ff)); },
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(45, 55, 0.8f, 0.8f, 0x800000)); },
        // At the clear's depth, over all of them.
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(20, 130, 0.5f, 0.5f, 0xffff00)); },
        [&] {
          Draw(D3DPT_LINELIST, 2,
               std::vector<ScreenVertex>{{0, 3, 0.2f, 1, 0xff00ff}, {149, 3, 0.2f, 1, 0xff00ff},
                                         {10, 8, 0.6f, 1, 0x808080}, {140, 8, 0.6f, 1, 0x808080}});
        },
        [&] { Draw(D3DPT_POINTLIST, 1, std::vector<ScreenVertex>{{5, 5, 0.4f, 1, kWhite}}); },
        // Depth that varies along the rows.
        [&] { Draw(D3DPT_TRIANGLESTRIP, 2, Box(30, 120, 0.1f, 0.9f, 0x00ffff)); },
    };
    const D3DRECT halves[] = {{0, 0, LONG(kWidth), LONG(kHeight / 2)},
                              {0, LONG(kHeight / 2), LONG(kWidth), LONG(kHeight)}};
    for (int frame = 0; frame < 2; ++frame) {
      StoreNearDepth();
      EXPECT_EQ(device_->Clear(clearInHalves ? 2 : 0, clearInHalves ? halves : nullptr,
                               D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.5f, 0),
                D3D_OK);
      for (size_t i = 0; i < draws.size(); ++i) draws[reversed ? draws.size() - 1 - i : i]();
    }
    // Covers from near to far that pass where they are nearer and leave the depth as
    // it is: the last to pass at a pixel tells its depth.
    DWORD function = 0, write = 0;
    device_->GetRenderState(D3DRS_ZFUNC, &function);
    device_->GetRenderState(D3DRS_ZWRITEENABLE, &write);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (int tenth = 0; tenth < 10; ++tenth) {
      const float z = 0.05f + 0.1f * float(tenth);
      Draw(D3DPT_TRIANGLESTRIP, 2, Box(-1, 151, z, z, 0x191919 * D3DCOLOR(tenth + 1)));
    }
    device_->SetRenderState(D3DRS_ZFUNC, function);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, write);
    return BackBuffer();
  }
};

TEST_F(DepthAfterClearTest, DrawsOverPixelsOfOneDepthMeetTheDepthStoredPixelsHold) {
  const D3DCMPFUNC functions[] = {D3DCMP_LESS,  D3DCMP_LESSEQUAL, D3DCMP_GREATER,
                                  D3DCMP_EQUAL, D3DCMP_NOTEQUAL,  D3DCMP_ALWAYS};
  for (const D3DFORMAT format : {D3DFMT_D24X8, D3DFMT_D16}) {
    CreateDrawingDevice(kWidth, kHeight, format);
    for (const D3DCMPFUNC function : functions) {
      for (const BOOL write : {TRUE, FALSE}) {
        for (const bool reversed : {false, true}) {
          device_->SetRenderState(D3DRS_ZFUNC, function);
          device_->SetRenderState(D3DRS_ZWRITEENABLE, write);
          const Image stored = DrawFrames(reversed, true);
          EXPECT_EQ(DrawFrames(reversed, false).pixels, stored.pixels)
              << "depth format " << format << ", function " << function
              << (write ? ", writing" : ", not writing") << (reversed ? ", reversed" : "");
        }
      }
    }
    device_->Release();
    device_ = nullptr;
  }
}
