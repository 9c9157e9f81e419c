// Colours are kept in the back buffer's own format, bits lost and all, and widened
// again when presented.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

class FormatsTest : public DeviceTest {
 protected:
  // The bytes of one back-buffer pixel, little end first.
  uint32_t RawPixel(UINT x, UINT y, UINT bytes) {
    IDirect3DSurface8* surface = nullptr;
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
    D3DLOCKED_RECT locked;
    uint32_t raw = 0;
    if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      std::memcpy(&raw, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes);
      surface->UnlockRect();
    } else {
      ADD_FAILURE() << "the back buffer cannot be locked";
    }
    surface->Release();
    return raw;
  }
};

TEST_F(FormatsTest, BackBufferFormatsKeepTheirBits) {
  struct Case {
    D3DFORMAT format;
    UINT bytes;
    uint32_t raw;    // 0x80123456 as the format stores it
    uint32_t shown;  // and as it is presented
  };
  const Case cases[] = {
      // Red 0x12 keeps 5 bits (2), green 0x34 six (13), blue 0x56 five (10).
      {D3DFMT_R5G6B5, 2, 2 << 11 | 13 << 5 | 10, 0x103452},
      {D3DFMT_X1R5G5B5, 2, 2 << 10 | 6 << 5 | 10, 0x103152},
      {D3DFMT_R8G8B8, 3, 0x123456, 0x123456},
      {D3DFMT_X8R8G8B8, 4, 0x123456, 0x123456},
      {D3DFMT_A8R8G8B8, 4, 0x80123456, 0x123456},
  };
  // Full screen offers the desktop's 16 x 16 in every format.
  fake_screen::Reset(16, 16);
  window_ = fake_screen::AddWindow(16, 16);
  for (const Case& c : cases) {
    CreateDevice(FullScreenParameters(window_, 16, 16, c.format));
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    seams::Frame frame;
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80123456, 1, 0),
              D3D_OK);
    EXPECT_EQ(RawPixel(0, 0, c.bytes), c.raw) << "cleared, format " << c.format;
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(seams::LastPresentedFrame(&frame));
    EXPECT_EQ(frame.At(0, 0), c.shown) << "cleared, format " << c.format;

    // Drawing packs colours the same way.
    ClearBlack();
    Draw(D3DPT_POINTLIST, 1, std::vector<ScreenVertex>{{3, 3, 0.5f, 1, 0x80123456}});
    EXPECT_EQ(RawPixel(3, 3, c.bytes), c.raw) << "drawn, format " << c.format;
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(seams::LastPresentedFrame(&frame));
    EXPECT_EQ(frame.At(3, 3), c.shown) << "drawn, format " << c.format;
    EXPECT_EQ(frame.At(0, 0), 0u) << "format " << c.format;
    device_->Release();
    device_ = nullptr;
  }
}

// Levels between two of R5G6B5's red steps fall to the lower one: the gradient
// shows bands of eight levels.
TEST_F(FormatsTest, SixteenBitGradientsShowBands) {
  fake_screen::Reset(640, 480, screen::Format::R5G6B5);
  window_ = fake_screen::AddWindow(64, 1);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 64, 1);
  parameters.BackBufferFormat = D3DFMT_R5G6B5;
  CreateDevice(parameters);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  ClearBlack();
  Draw(D3DPT_LINELIST, 1,
       std::vector<ScreenVertex>{{0, 0, 0.5f, 1, 0x000000}, {63, 0, 0.5f, 1, 0xfc0000}});
  for (UINT x = 0; x < 64; ++x) {
    EXPECT_EQ(RawPixel(x, 0, 2) >> 11, x * 4 >> 3) << "pixel " << x;
  }
}

}  // namespace
