// Reference counts, vertex buffers and surfaces: what they hold, and the misuse
// they refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

// Checks the Direct3D 8 objects from the caller's side: what each call returns, what it leaves in
// its out pointer, and how many objects are still alive by the counters in seams. Tests start from
// the fixture's d3d_ and window_, and those that need a device make an 8 by 8 windowed one first.
// Buffers and surfaces are then made, locked and released through the public interfaces, with
// tables of cases for the argument checks. A test that gives up d3d_ or device_ itself also nulls
// the member, so the fixture is not left holding a stale pointer.
class ObjectsTest : public DeviceTest {
 protected:
  // The caller owns the one reference returned. The default of 128 bytes is eight vertices at the
  // 16-byte stride used below. A gtest ASSERT cannot be used in a function that returns a value,
  // so a failed creation is recorded and the pointer is returned all the same.
  IDirect3DVertexBuffer8* MakeBuffer(UINT length = 128) {
    IDirect3DVertexBuffer8* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(length, 0, kSceneFvf, D3DPOOL_DEFAULT, &buffer), D3D_OK);
    return buffer;
  }
  // The format is fixed at four bytes a pixel, and the lock test's address arithmetic depends on
  // that. As with MakeBuffer, the caller must release the result.
  IDirect3DSurface8* MakeSurface(UINT width = 4, UINT height = 4) {
    IDirect3DSurface8* surface = nullptr;
    EXPECT_EQ(device_->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
    return surface;
  }
};

TEST_F(ObjectsTest, OnlySdkVersion220MakesAnObject) {
  EXPECT_EQ(Direct3DCreate8(120), nullptr);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
  // The one live object is the fixture's own d3d_, so neither refused call left an object behind.
  EXPECT_EQ(seams::LiveDirect3DObjects(), 1);
}

// The desktop's mode, and full screen's sizes in each display format.
TEST_F(ObjectsTest, TheAdapterReportsTheDesktopAndItsModes) {
  // The desktop changes after d3d_ was made, so the adapter has to ask the screen at the time of
  // the call to report 800 by 600.
  fake_screen::Reset(800, 600, screen::Format::R5G6B5);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
  EXPECT_EQ(mode.Width, 800u);
  EXPECT_EQ(mode.Height, 600u);
  EXPECT_EQ(mode.RefreshRate, 60u);
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(d3d_->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, nullptr), D3DERR_INVALIDCALL);

  // 800 x 600 and 640 x 480, each in X8R8G8B8, R8G8B8, R5G6B5 and X1R5G5B5.
  ASSERT_EQ(d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT), 8u);
  EXPECT_EQ(d3d_->GetAdapterModeCount(1), 0u);
  // The modes are tallied rather than compared one by one, so the test does not depend on their
  // order. Two sizes in four formats give four modes at 640 by 480 and two in R8G8B8.
  int smaller = 0, r8g8b8 = 0;
  for (UINT i = 0; i < 8; ++i) {
    ASSERT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode), D3D_OK);
    smaller += mode.Width == 640 && mode.Height == 480;
    r8g8b8 += mode.Format == D3DFMT_R8G8B8;
  }
  EXPECT_EQ(smaller, 4);
  EXPECT_EQ(r8g8b8, 2);
  // Index 8 is one past the last of the eight modes.
  EXPECT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, 8, &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, 0, nullptr), D3DERR_INVALIDCALL);
}

// The device holds the Direct3D object: releasing the object first leaves it alive,
// and a Release beyond the application's own references frees nothing.
TEST_F(ObjectsTest, TheDeviceKeepsItsDirect3DObject) {
  EXPECT_EQ(d3d_->AddRef(), 2u);
  EXPECT_EQ(d3d_->Release(), 1u);
  CreateDevice(WindowedParameters(window_, 8, 8));
  // The count is now two, the application's reference and the device's. This Release gives up the
  // application's and returns the one that remains.
  EXPECT_EQ(d3d_->Release(), 1u);
  // The application has nothing left to give up, so the count stays at one. If this call took the
  // device's reference, the device would be left with a freed object.
  EXPECT_EQ(d3d_->Release(), 1u);
  EXPECT_EQ(seams::LiveDirect3DObjects(), 1);
  d3d_ = nullptr;
  // Releasing the device also drops its hold on the Direct3D object, which is why the live count
  // below falls to zero without another call on d3d_.
  EXPECT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  EXPECT_EQ(seams::LiveDirect3DObjects(), 0);
}

TEST_F(ObjectsTest, ABoundStreamKeepsItsBuffer) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DVertexBuffer8* buffer = MakeBuffer();
  ASSERT_EQ(device_->SetStreamSource(0, buffer, 16), D3D_OK);
  // Creation gave one reference and binding added the device's, so the count goes from two to one
  // and the buffer outlives the application's interest in it.
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 1u) << "the device's reference is not the application's";
  EXPECT_EQ(seams::LiveVertexBuffers(), 1);

  IDirect3DVertexBuffer8* bound = nullptr;
  UINT stride = 0;
  // GetStreamSource hands out a new reference along with the pointer. The count goes back to two,
  // and the Release below brings it to one again.
  ASSERT_EQ(device_->GetStreamSource(0, &bound, &stride), D3D_OK);
  EXPECT_EQ(bound, buffer);
  EXPECT_EQ(stride, 16u);
  EXPECT_EQ(bound->Release(), 1u);

  // Unbinding drops the last reference and frees the buffer, so neither buffer nor bound may be
  // used after this line.
  ASSERT_EQ(device_->SetStreamSource(0, nullptr, 0), D3D_OK);
  EXPECT_EQ(seams::LiveVertexBuffers(), 0);
}

// A back buffer lives with its device; a reference to it keeps the device alive.
TEST_F(ObjectsTest, ABackBufferKeepsItsDevice) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DSurface8* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  EXPECT_EQ(backBuffer->AddRef(), 2u);
  EXPECT_EQ(backBuffer->Release(), 1u);
  // The result is one, not zero, because the reference to the back buffer still counts towards the
  // device.
  EXPECT_EQ(device_->Release(), 1u);
  device_ = nullptr;
  EXPECT_EQ(seams::LiveDevices(), 1);
  // This is the last thing holding the device, so one Release on the surface ends both of them.
  EXPECT_EQ(backBuffer->Release(), 0u);
  EXPECT_EQ(seams::LiveDevices(), 0);
}

TEST_F(ObjectsTest, ABackBufferReleasedPastZeroStaysWithTheDevice) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DSurface8* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  // Zero is the application's count, not the end of the surface: the device still owns it. The
  // second Release has to stay at zero rather than wrap round, and GetDesc shows that the surface
  // is still usable.
  EXPECT_EQ(backBuffer->Release(), 0u);
  EXPECT_EQ(backBuffer->Release(), 0u);
  D3DSURFACE_DESC desc;
  EXPECT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
  // There is one back buffer, so index 1 is out of range. The pointer still holds the old surface
  // going in, which makes the null below proof that a refused call clears it.
  EXPECT_EQ(device_->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3DERR_INVALIDCALL);
  EXPECT_EQ(backBuffer, nullptr);
  EXPECT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE(1), &backBuffer), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(ObjectsTest, VertexBuffersAreCheckedWhenMade) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  struct Case {
    const char* name;
    UINT length;
    DWORD usage, fvf;
    D3DPOOL pool;
    HRESULT expected;
  };
  // A kSceneFvf vertex takes 16 bytes, so 16 passes and 15 is refused, while a buffer with an FVF
  // of 0 has no vertex size to meet and may be 5 bytes long. The two lengths of 0x80000000 are
  // otherwise valid requests, and they differ in pool alone: the default pool reports video memory
  // running out, the system pool ordinary memory.
  const Case cases[] = {
      {"one vertex", 16, 0, kSceneFvf, D3DPOOL_DEFAULT, D3D_OK},
      {"bytes of no format", 5, D3DUSAGE_WRITEONLY, 0, D3DPOOL_SYSTEMMEM, D3D_OK},
      {"a dynamic buffer", 64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kSceneFvf, D3DPOOL_DEFAULT,
       D3D_OK},
      {"a managed buffer", 64, 0, kScreenFvf, D3DPOOL_MANAGED, D3D_OK},
      {"no bytes", 0, 0, kSceneFvf, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"less than a vertex", 15, 0, kSceneFvf, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"texture coordinates", 64, 0, kSceneFvf | 0x100, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"two positions", 64, 0, D3DFVF_XYZ | D3DFVF_XYZRHW, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
      {"a normal on a screen vertex", 64, 0, kScreenFvf | D3DFVF_NORMAL, D3DPOOL_DEFAULT,
       D3DERR_INVALIDCALL},
      {"an unknown pool", 64, 0, kSceneFvf, D3DPOOL(3), D3DERR_INVALIDCALL},
      {"a managed dynamic buffer", 64, D3DUSAGE_DYNAMIC, kSceneFvf, D3DPOOL_MANAGED,
       D3DERR_INVALIDCALL},
      {"render target usage", 64, D3DUSAGE_RENDERTARGET, kSceneFvf, D3DPOOL_DEFAULT,
       D3DERR_INVALIDCALL},
      {"an absurd length in video memory", 0x80000000u, 0, 0, D3DPOOL_DEFAULT,
       D3DERR_OUTOFVIDEOMEMORY},
      {"an absurd length in system memory", 0x80000000u, 0, 0, D3DPOOL_SYSTEMMEM, E_OUTOFMEMORY},
  };
  for (const Case& c : cases) {
    // Starting from a non-null value shows that a refused call really wrote null. The value is no
    // real address, so it must not be dereferenced, and the else branch just compares it.
    IDirect3DVertexBuffer8* buffer = reinterpret_cast<IDirect3DVertexBuffer8*>(uintptr_t(1));
    EXPECT_EQ(device_->CreateVertexBuffer(c.length, c.usage, c.fvf, c.pool, &buffer), c.expected)
        << c.name;
    if (SUCCEEDED(c.expected)) {
      D3DVERTEXBUFFER_DESC desc;
      ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
      EXPECT_EQ(desc.Size, c.length);
      EXPECT_EQ(desc.FVF, c.fvf);
      EXPECT_EQ(desc.Pool, c.pool);
      // Zero here also shows that creation gave exactly one reference.
      EXPECT_EQ(buffer->Release(), 0u);
    } else {
      EXPECT_EQ(buffer, nullptr) << c.name;
    }
  }
  EXPECT_EQ(device_->CreateVertexBuffer(16, 0, kSceneFvf, D3DPOOL_DEFAULT, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(ObjectsTest, VertexBufferLocksStayInsideTheBuffer) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DVertexBuffer8* buffer = MakeBuffer(128);
  struct Case {
    UINT offset, size;
    DWORD flags;
    HRESULT expected;
  };
  // A size of 0 means up to the end of the buffer, so offset 127 locks the last byte, while offset
  // 128 has nothing left and is refused. Offset 64 with size 65 ends at 129, one byte too far.
  // Offset 0xffffffff plus 2 wraps to 1 in 32 bits, so a check that just compared the sum with 128
  // would let it through.
  const Case cases[] = {
      {0, 0, 0, D3D_OK},  // the whole buffer
      {0, 128, 0, D3D_OK},
      {64, 64, D3DLOCK_NOSYSLOCK, D3D_OK},
      {127, 0, 0, D3D_OK},
      {64, 65, 0, D3DERR_INVALIDCALL},
      {128, 0, 0, D3DERR_INVALIDCALL},
      {129, 0, 0, D3DERR_INVALIDCALL},
      {0xffffffffu, 2, 0, D3DERR_INVALIDCALL},
      {0, 0, 0x1, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), c.expected)
        << "offset " << c.offset << ", size " << c.size;
    if (SUCCEEDED(c.expected)) {
      // A buffer left locked would make the next case fail as a second lock, whatever its own
      // arguments.
      EXPECT_EQ(buffer->Unlock(), D3D_OK);
    }
  }
  EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);

  // A lock at an offset points there.
  BYTE* data = nullptr;
  ASSERT_EQ(buffer->Lock(100, 4, &data, 0), D3D_OK);
  std::memcpy(data, "abcd", 4);
  BYTE* again = nullptr;
  // The refused lock must not disturb the first one, which the Unlock below still has to end.
  EXPECT_EQ(buffer->Lock(0, 0, &again, 0), D3DERR_INVALIDCALL) << "locked twice";
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "unlocked twice";
  ASSERT_EQ(buffer->Lock(0, 0, &again, D3DLOCK_READONLY), D3D_OK);
  // Reading at 100 from the start finds the bytes written through the offset lock, so both
  // pointers refer to the same storage and it survives the unlock.
  EXPECT_EQ(std::memcmp(again + 100, "abcd", 4), 0);
  buffer->Unlock();
  buffer->Release();
}

TEST_F(ObjectsTest, ImageSurfacesAreCheckedWhenMade) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  struct Case {
    const char* name;
    UINT width, height;
    D3DFORMAT format;
    HRESULT expected;
  };
  // Unequal sides, 4 by 3, would show up a description with width and height swapped. The absurd
  // size is 2^32 pixels, a product that wraps to 0 in 32 bits, so it has to be worked out in
  // something wider to be refused rather than allocated as nothing.
  const Case cases[] = {
      {"A8R8G8B8", 4, 3, D3DFMT_A8R8G8B8, D3D_OK},
      {"R5G6B5", 4, 3, D3DFMT_R5G6B5, D3D_OK},
      {"R8G8B8", 1, 1, D3DFMT_R8G8B8, D3D_OK},
      {"no width", 0, 3, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"no height", 4, 0, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"a depth format", 4, 3, D3DFMT_D16, D3DERR_INVALIDCALL},
      {"no format", 4, 3, D3DFMT_UNKNOWN, D3DERR_INVALIDCALL},
      {"a format the device cannot hold", 4, 3, D3DFMT_A4R4G4B4, D3DERR_INVALIDCALL},
      {"an absurd size", 65536, 65536, D3DFMT_A8R8G8B8, E_OUTOFMEMORY},
  };
  for (const Case& c : cases) {
    IDirect3DSurface8* surface = reinterpret_cast<IDirect3DSurface8*>(uintptr_t(1));
    EXPECT_EQ(device_->CreateImageSurface(c.width, c.height, c.format, &surface), c.expected)
        << c.name;
    if (SUCCEEDED(c.expected)) {
      D3DSURFACE_DESC desc;
      ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
      EXPECT_EQ(desc.Width, c.width);
      EXPECT_EQ(desc.Height, c.height);
      EXPECT_EQ(desc.Format, c.format);
      EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
      // The device and its back buffer exist at this point, so a count of one also shows that back
      // buffers are not included in LiveSurfaces.
      EXPECT_EQ(seams::LiveSurfaces(), 1);
      EXPECT_EQ(surface->Release(), 0u);
    } else {
      EXPECT_EQ(surface, nullptr) << c.name;
    }
  }
  EXPECT_EQ(device_->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(ObjectsTest, SurfaceLocksStayInsideTheSurface) {
  CreateDevice(WindowedParameters(window_, 8, 8));
  IDirect3DSurface8* surface = MakeSurface(4, 4);
  struct Case {
    RECT rect;
    HRESULT expected;
  };
  // Right and bottom are exclusive, so {0, 0, 4, 4} is the whole surface and a 5 on either side is
  // one pixel too far. {2, 2, 2, 3} has no width and {3, 1, 1, 2} runs backwards; both are refused
  // rather than treated as empty or swapped.
  const Case cases[] = {
      {{0, 0, 4, 4}, D3D_OK},
      {{1, 2, 3, 3}, D3D_OK},
      {{-1, 0, 2, 2}, D3DERR_INVALIDCALL},
      {{0, 0, 5, 2}, D3DERR_INVALIDCALL},
      {{0, 0, 2, 5}, D3DERR_INVALIDCALL},
      {{2, 2, 2, 3}, D3DERR_INVALIDCALL},
      {{3, 1, 1, 2}, D3DERR_INVALIDCALL},
  };
  // The full lock is taken just to learn the base address and pitch. Its pointer is used after the
  // unlock for comparison, which relies on the surface keeping its memory in one place between
  // locks.
  D3DLOCKED_RECT whole;
  ASSERT_EQ(surface->LockRect(&whole, nullptr, 0), D3D_OK);
  ASSERT_EQ(surface->UnlockRect(), D3D_OK);
  for (const Case& c : cases) {
    D3DLOCKED_RECT locked;
    EXPECT_EQ(surface->LockRect(&locked, &c.rect, 0), c.expected)
        << c.rect.left << ", " << c.rect.top << ", " << c.rect.right << ", " << c.rect.bottom;
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(locked.Pitch, whole.Pitch);
      // For {1, 2, 3, 3} this is two pitches plus 4 bytes from the base. The pitch stays that of
      // the whole surface, however narrow the rectangle.
      EXPECT_EQ(locked.pBits,
                static_cast<uint8_t*>(whole.pBits) + c.rect.top * whole.Pitch + c.rect.left * 4);
      surface->UnlockRect();
    }
  }
  D3DLOCKED_RECT locked;
  EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
  EXPECT_EQ(surface->UnlockRect(), D3D_OK);
  EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL) << "unlocked twice";
  EXPECT_EQ(surface->GetDesc(nullptr), D3DERR_INVALIDCALL);
  surface->Release();
}

// Without the lockable flag Direct3D keeps the back buffer to itself.
TEST_F(ObjectsTest, BackBuffersLockOnlyWhenAskedFor) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 8, 8);
  // Zero leaves out D3DPRESENTFLAG_LOCKABLE_BACKBUFFER. GetBackBuffer still succeeds below; it is
  // the lock that is refused.
  parameters.Flags = 0;
  CreateDevice(parameters);
  IDirect3DSurface8* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
  backBuffer->Release();
}

}  // namespace
