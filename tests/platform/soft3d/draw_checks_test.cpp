// Misuse of the scene bracket, the states and the draws: each gets a negative result
// and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

// Gives every test an 8 x 8 black device with one valid three-vertex buffer and its format set, so
// a test has only to spoil one thing to see it refused.
class DrawChecksTest : public DeviceTest {
 protected:
  void SetUp() override {
    // The base must run first: it makes the Direct3D object and the window that the device needs.
    DeviceTest::SetUp();
    CreateDrawingDevice(8, 8);
    // A buffer of three vertices covering the target, bound and ready.
    const ScreenVertex cover[3] = {
        {-1, -1, 0.5f, 1, kWhite}, {20, -1, 0.5f, 1, kWhite}, {-1, 20, 0.5f, 1, kWhite}};
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof cover, 0, kScreenFvf, D3DPOOL_DEFAULT, &buffer_),
              D3D_OK);
    BYTE* data = nullptr;
    // A size of zero locks the whole buffer.
    ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, cover, sizeof cover);
    buffer_->Unlock();
    device_->SetStreamSource(0, buffer_, sizeof(ScreenVertex));
    device_->SetVertexShader(kScreenFvf);
  }
  void TearDown() override {
    // The fixture's own reference has to go before the base checks that the device left nothing
    // held.
    if (buffer_) buffer_->Release();
    DeviceTest::TearDown();
  }

  IDirect3DVertexBuffer8* buffer_ = nullptr;
};

// The control for the refusals below: with nothing spoiled, the same buffer and format do light
// the target.
TEST_F(DrawChecksTest, TheBoundBufferDraws) {
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(BackBuffer().At(3, 3), 0xffffffu);
}

// Each case opens a scene, spoils one condition, expects the draw to be refused, and is then
// undone so the next case starts from a good state.
TEST_F(DrawChecksTest, DrawsThatCannotBeMadeFailAndDrawNothing) {
  struct Case {
    const char* name;
    std::function<void(IDirect3DDevice8*, IDirect3DVertexBuffer8*)> prepare;
    D3DPRIMITIVETYPE type;
    UINT start, count;
  };
  // For cases where the draw's arguments alone are at fault.
  const auto nothing = [](IDirect3DDevice8*, IDirect3DVertexBuffer8*) {};
  // The buffer holds vertices 0 to 2. A triangle from vertex 1 needs vertex 3, and a strip of two
  // triangles needs four vertices. A start of 0xffffffff plus one point wraps to 0 in 32 bits, so
  // a bounds check on the wrapped sum would let it through. The stride of 12 is short of the 20
  // bytes that four floats and a colour take.
  const Case cases[] = {
      {"outside the scene", [](auto* device, auto*) { device->EndScene(); }, D3DPT_TRIANGLELIST, 0,
       1},
      {"with no stream", [](auto* device, auto*) { device->SetStreamSource(0, nullptr, 0); },
       D3DPT_TRIANGLELIST, 0, 1},
      {"with a stride the format does not fit in",
       [](auto* device, auto* buffer) { device->SetStreamSource(0, buffer, 12); },
       D3DPT_TRIANGLELIST, 0, 1},
      {"beyond the buffer's vertices", nothing, D3DPT_TRIANGLELIST, 1, 1},
      {"more primitives than vertices", nothing, D3DPT_TRIANGLESTRIP, 0, 2},
      {"an absurd start", nothing, D3DPT_POINTLIST, 0xffffffffu, 1},
      {"no primitives", nothing, D3DPT_TRIANGLELIST, 0, 0},
      {"an unknown primitive type", nothing, D3DPRIMITIVETYPE(7), 0, 1},
      {"from a locked buffer",
       [](auto*, auto* buffer) {
         BYTE* data;
         buffer->Lock(0, 0, &data, 0);
       },
       D3DPT_TRIANGLELIST, 0, 1},
      {"into a locked back buffer",
       [](IDirect3DDevice8* device, auto*) {
         IDirect3DSurface8* surface;
         device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
         D3DLOCKED_RECT locked;
         surface->LockRect(&locked, nullptr, 0);
         // Only this reference is dropped; the lock stays on the back buffer until the loop
         // fetches the surface again and unlocks it.
         surface->Release();
       },
       D3DPT_TRIANGLELIST, 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    c.prepare(device_, buffer_);
    EXPECT_EQ(device_->DrawPrimitive(c.type, c.start, c.count), D3DERR_INVALIDCALL) << c.name;
    // The result goes unchecked because the first case has already ended its scene.
    device_->EndScene();
    // Undo what the case did.
    buffer_->Unlock();
    IDirect3DSurface8* surface;
    device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
    // Done for every case, locked or not, and before Coverage, which has to lock the same surface
    // to read it.
    surface->UnlockRect();
    surface->Release();
    device_->SetStreamSource(0, buffer_, sizeof(ScreenVertex));
    EXPECT_EQ(Coverage(), Picture(8, "........")) << c.name;
  }
}

TEST_F(DrawChecksTest, ANewDeviceHasNoVertexFormat) {
  device_->Release();
  CreateDrawingDevice(8, 8);
  // Starts nonzero so that the zero below must have come from the device.
  DWORD shader = 1;
  ASSERT_EQ(device_->GetVertexShader(&shader), D3D_OK);
  EXPECT_EQ(shader, 0u);
  // With a stream bound and a scene open, the vertex format is the one thing the draw lacks.
  device_->SetStreamSource(0, buffer_, sizeof(ScreenVertex));
  device_->BeginScene();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
  device_->EndScene();
}

// A nested BeginScene is refused but leaves the first scene open, so the EndScene after it still
// succeeds, and only once.
TEST_F(DrawChecksTest, TheSceneBracketPairsUp) {
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(DrawChecksTest, StatesRefuseWhatDirect3DDoesNotDefine) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  // Most values sit just outside a defined range: fill and cull modes run from 1 to 3, so 0 and 4
  // are tried, and comparison functions from 1 to 8, so 0 and 9.
  const Case refused[] = {{D3DRS_FILLMODE, 0},
                          {D3DRS_FILLMODE, 4},
                          {D3DRS_CULLMODE, 0},
                          {D3DRS_CULLMODE, 4},
                          {D3DRS_ZFUNC, 0},
                          {D3DRS_ZFUNC, 9},
                          {D3DRS_ZENABLE, 3},
                          {D3DRS_SHADEMODE, 3},
                          {D3DRS_LIGHTING, 2},
                          {D3DRENDERSTATETYPE(0), 0},
                          {D3DRENDERSTATETYPE(174), 0}};
  for (const Case& c : refused) {
    DWORD before = 0;
    device_->GetRenderState(c.state, &before);
    EXPECT_EQ(device_->SetRenderState(c.state, c.value), D3DERR_INVALIDCALL)
        << "state " << c.state << " = " << c.value;
    // Both values start at zero, so the comparison also holds for a state number that
    // GetRenderState refuses without writing.
    DWORD after = 0;
    device_->GetRenderState(c.state, &after);
    EXPECT_EQ(after, before);
  }
  EXPECT_EQ(device_->GetRenderState(D3DRS_FILLMODE, nullptr), D3DERR_INVALIDCALL);
  // States the device keeps without drawing by them take any value.
  EXPECT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0x123456), D3D_OK);

  D3DMATRIX matrix{};
  EXPECT_EQ(device_->SetTransform(D3DTS_TEXTURE0, &matrix), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetTransform(D3DTS_VIEW, nullptr), D3DERR_INVALIDCALL);
  // Zero is what a new device reports for no format, yet it cannot be set.
  EXPECT_EQ(device_->SetVertexShader(0), D3DERR_INVALIDCALL);
  // A format needs a position; a colour alone is refused.
  EXPECT_EQ(device_->SetVertexShader(D3DFVF_DIFFUSE), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetVertexShader(nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetStreamSource(1, buffer_, 16), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetStreamSource(0, buffer_, 0), D3DERR_INVALIDCALL);
  IDirect3DVertexBuffer8* bound = nullptr;
  UINT stride = 0;
  EXPECT_EQ(device_->GetStreamSource(0, nullptr, &stride), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->GetStreamSource(1, &bound, &stride), D3DERR_INVALIDCALL);
}

// The refused calls ask for white, so a clear that did part of its work before failing would show
// in the picture. They try no flags, an undefined flag, a count without rectangles, a depth above
// 1, and a stencil the format lacks.
TEST_F(DrawChecksTest, ClearRefusesWhatItCannotClear) {
  EXPECT_EQ(device_->Clear(0, nullptr, 0, kWhite, 1, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(0, nullptr, 0x10, kWhite, 1, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, kWhite, 1, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWhite, 1.5f, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, kWhite, 1, 0), D3DERR_INVALIDCALL)
      << "D24X8 has no stencil";
  EXPECT_EQ(Coverage(), Picture(8, "........"));

  // Rectangles are clipped to the target.
  D3DRECT rects[2] = {{6, 6, 100, 100}, {-5, -5, 1, 2}};
  ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET, kWhite, 1, 0), D3D_OK);
  // Right and bottom edges are exclusive. The first rectangle is cut to columns and rows 6 and 7;
  // the second keeps column 0 in rows 0 and 1.
  EXPECT_EQ(Coverage(), (Picture{"#.......", "#.......", "........", "........", "........",
                                 "........", "......##", "......##"}));
}

TEST_F(DrawChecksTest, WithoutADepthBufferOnlyTheTargetClears) {
  device_->Release();
  CreateDrawingDevice(8, 8, D3DFMT_UNKNOWN);
  // The whole call is refused, target included, which is why ClearBlack tries again with the
  // target alone.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWhite, 1, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(Coverage(), Picture(8, "........"));
}

}  // namespace
