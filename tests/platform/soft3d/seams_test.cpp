// The test seams the device answers: named calls made to fail, and the census of
// live objects.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

// Arms failures by call name through the seams functions, makes the matching Direct3D calls, and
// checks the result codes and what is left alive. A failure is armed before the call it should
// hit, and lasts for one call or until it is reset. The armed failures, live counts and last
// presented frame are read and set apart from any one device, so each test must arm, reset and
// release in order.
class SeamsTest : public DeviceTest {};

TEST_F(SeamsTest, AMarkedCallFailsOnceAndTheNextSucceeds) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DVertexBuffer8* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, kSceneFvf, D3DPOOL_DEFAULT, &buffer), D3D_OK);
  // Made before any failure is armed, since the cases below share it. GetFrontBuffer copies the
  // whole screen as A8R8G8B8, so the surface is sized far beyond the 8 by 8 window.
  IDirect3DSurface8* surface = nullptr;
  ASSERT_EQ(device_->CreateImageSurface(1024, 768, D3DFMT_A8R8G8B8, &surface), D3D_OK);

  struct Case {
    seams::Call call;
    // Runs twice per case, so each one must undo what it did when it succeeds: a lock left held or
    // an object kept would carry over into later calls.
    std::function<HRESULT()> operation;
  };
  const Case cases[] = {
      {seams::Call::GetAdapterDisplayMode,
       [&] {
         D3DDISPLAYMODE mode;
         return d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
       }},
      {seams::Call::CreateVertexBuffer,
       [&] {
         IDirect3DVertexBuffer8* made = nullptr;
         const HRESULT result =
             device_->CreateVertexBuffer(64, 0, kSceneFvf, D3DPOOL_DEFAULT, &made);
         if (made) made->Release();
         return result;
       }},
      {seams::Call::VertexBufferLock,
       [&] {
         BYTE* data = nullptr;
         const HRESULT result = buffer->Lock(0, 0, &data, 0);
         if (SUCCEEDED(result)) buffer->Unlock();
         return result;
       }},
      {seams::Call::GetDisplayMode,
       [&] {
         D3DDISPLAYMODE mode;
         return device_->GetDisplayMode(&mode);
       }},
      {seams::Call::CreateImageSurface,
       [&] {
         IDirect3DSurface8* made = nullptr;
         const HRESULT result = device_->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &made);
         if (made) made->Release();
         return result;
       }},
      {seams::Call::GetFrontBuffer, [&] { return device_->GetFrontBuffer(surface); }},
      {seams::Call::LockRect,
       [&] {
         D3DLOCKED_RECT locked;
         const HRESULT result = surface->LockRect(&locked, nullptr, 0);
         if (SUCCEEDED(result)) surface->UnlockRect();
         return result;
       }},
  };
  for (const Case& c : cases) {
    seams::FailNthCall(c.call);
    // A failing HRESULT has its top bit set and so is negative; any error code passes here.
    EXPECT_LT(c.operation(), 0) << "call " << int(c.call);
    EXPECT_EQ(c.operation(), D3D_OK) << "call " << int(c.call);
  }
  buffer->Release();
  surface->Release();
}

TEST_F(SeamsTest, Direct3DCreate8CanBeMadeToFail) {
  seams::FailNthCall(seams::Call::Direct3DCreate8);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
  IDirect3D8* made = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(made, nullptr);
  // One is the fixture's own d3d_, the other is made; the refused creation added nothing to the
  // count.
  EXPECT_EQ(seams::LiveDirect3DObjects(), 2);
  made->Release();
}

// Hardware and software vertex processing fail apart, so a caller can fall back.
TEST_F(SeamsTest, EachKindOfVertexProcessingFailsAlone) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 8, 8);
  const auto create = [&](DWORD behaviour) {
    const HRESULT result =
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, behaviour, &parameters, &device_);
    // Releasing and clearing device_ here lets the next attempt start with none, and leaves the
    // fixture no stale pointer.
    if (device_) device_->Release();
    device_ = nullptr;
    return result;
  };
  seams::FailEveryCall(seams::Call::CreateDeviceHardware);
  EXPECT_LT(create(D3DCREATE_HARDWARE_VERTEXPROCESSING), 0);
  EXPECT_EQ(create(D3DCREATE_SOFTWARE_VERTEXPROCESSING), D3D_OK);
  // FailEveryCall stays in force, so without this reset the hardware attempt below would still be
  // refused.
  seams::ResetFailures();
  seams::FailEveryCall(seams::Call::CreateDeviceSoftware);
  EXPECT_EQ(create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
  EXPECT_LT(create(D3DCREATE_SOFTWARE_VERTEXPROCESSING), 0);
  EXPECT_EQ(seams::LiveDevices(), 0);
}

TEST_F(SeamsTest, NothingIsPresentedBeforeTheFirstPresent) {
  // The fixture forgets what the tests before presented.
  seams::Frame frame;
  EXPECT_FALSE(seams::LastPresentedFrame(&frame));
  CreateDrawingDevice(2, 2);
  EXPECT_FALSE(seams::LastPresentedFrame(&frame)) << "a device made, nothing presented";
  // The count is compared with a reading taken just before, so its starting value does not matter.
  const uint64_t presented = seams::PresentCount();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(seams::LastPresentedFrame(&frame));
  EXPECT_EQ(frame.width, 2u);
  EXPECT_EQ(seams::PresentCount(), presented + 1);
}

}  // namespace
