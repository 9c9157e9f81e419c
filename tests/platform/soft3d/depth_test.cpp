// The depth test and write, in the depth buffer's own precision.
#include <gtest/gtest.h>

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
