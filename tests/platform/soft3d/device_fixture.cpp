/*
 * Runs each test against a Direct3D object on the fake screen, draws through real vertex buffers
 * and reads the result back from the locked back buffer. SetUp resets the fake screen and the
 * seams before it creates Direct3D, but leaves the device to the test, so the helpers that clear,
 * draw or look need CreateDevice or CreateDrawingDevice first. Pixels come back through
 * BackBuffer, which Coverage reduces to text. TearDown then checks that both reference counts
 * reach zero.
 */
#include "tests/platform/soft3d/device_fixture.h"

#include <cstring>

#include "tests/support/held.h"

D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width, UINT height,
                                         D3DFORMAT depthFormat) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = depthFormat != D3DFMT_UNKNOWN;
  parameters.AutoDepthStencilFormat = depthFormat;
  // BackBuffer reads pixels through LockRect, which Direct3D 8 permits on a back buffer only with
  // this flag.
  parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  return parameters;
}

D3DPRESENT_PARAMETERS FullScreenParameters(HWND window, UINT width, UINT height, D3DFORMAT format) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window, width, height);
  parameters.BackBufferFormat = format;
  parameters.Windowed = FALSE;
  // Set only here because a windowed device must leave the presentation interval at its default of
  // zero.
  parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return parameters;
}

void DeviceTest::SetUp() {
  fake_screen::Reset();
  seams::ResetFailures();
  seams::ForgetPresented();
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d_, nullptr);
  window_ = fake_screen::AddWindow(640, 480);
}

void DeviceTest::TearDown() {
  // A test that releases the device itself must null device_ or make a new one, or this would
  // release it twice.
  if (device_) {
    EXPECT_EQ(device_->Release(), 0u);
  }
  if (d3d_) {
    EXPECT_EQ(d3d_->Release(), 0u);
  }
  EXPECT_EQ(HeldByDevice(), Held{});
  seams::ResetFailures();
}

// Taken by value because Direct3D may write to the parameters it is handed. device_ is overwritten
// without a release, so an earlier device must be released first.
void DeviceTest::CreateDevice(D3DPRESENT_PARAMETERS parameters) {
  ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                               D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
            D3D_OK);
}

void DeviceTest::CreateDrawingDevice(UINT width, UINT height, D3DFORMAT depthFormat) {
  CreateDevice(WindowedParameters(window_, width, height, depthFormat));
  // A failed ASSERT in CreateDevice returns only from that function, so the null device has to be
  // caught again here.
  ASSERT_NE(device_, nullptr);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  ClearBlack();
}

void DeviceTest::ClearBlack() {
  // Clearing the depth buffer fails on a device without one.
  if (FAILED(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0))) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), D3D_OK);
  }
}

// The buffer is unlocked before the draw because the device refuses to draw from a locked one. The
// draw's own result is returned, and the scene must not already be open.
HRESULT DeviceTest::DrawBuffer(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT bytes,
                               UINT stride, DWORD fvf) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  HRESULT result = device_->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_DEFAULT, &buffer);
  if (FAILED(result)) return result;
  BYTE* data = nullptr;
  result = buffer->Lock(0, bytes, &data, 0);
  if (SUCCEEDED(result)) {
    std::memcpy(data, vertices, bytes);
    buffer->Unlock();
    device_->SetStreamSource(0, buffer, stride);
    device_->SetVertexShader(fvf);
    device_->BeginScene();
    result = device_->DrawPrimitive(type, 0, count);
    device_->EndScene();
    // Unbinding drops the device's hold on the buffer, so the Release below can end its life.
    device_->SetStreamSource(0, nullptr, 0);
  }
  buffer->Release();
  return result;
}

DeviceTest::Image DeviceTest::BackBuffer() {
  Image image;
  IDirect3DSurface8* surface = nullptr;
  if (device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface) != D3D_OK) {
    ADD_FAILURE() << "no back buffer";
    return image;
  }
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  D3DLOCKED_RECT locked;
  if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    image.width = desc.Width;
    image.height = desc.Height;
    for (UINT y = 0; y < desc.Height; ++y) {
      // Pitch counts bytes, and may exceed width times four, so the row is found on a byte pointer
      // before the cast to pixels.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
      // The top byte is dropped, so white drawn as 0xffffffff reads back as 0xffffff.
      for (UINT x = 0; x < desc.Width; ++x) image.pixels.push_back(row[x] & 0xffffff);
    }
    surface->UnlockRect();
  } else {
    ADD_FAILURE() << "the back buffer cannot be locked";
  }
  surface->Release();
  return image;
}

std::vector<std::string> DeviceTest::Coverage() {
  const Image image = BackBuffer();
  std::vector<std::string> rows(image.height, std::string(image.width, '.'));
  for (UINT y = 0; y < image.height; ++y) {
    for (UINT x = 0; x < image.width; ++x) {
      if (image.At(x, y) != 0) rows[y][x] = '#';
    }
  }
  return rows;
}
