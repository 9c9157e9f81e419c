// A Direct3D object and a window on the fake screen, a device made on demand, and
// the helpers the device's tests draw and look with. Every test ends with nothing
// of the device left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8.h"
#include "platform/seams/testing.h"
#include "tests/platform/soft3d/fake_screen.h"

// A vertex already on the screen: x and y in pixels, z the depth.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A vertex of the scene, transformed by the device.
struct SceneVertex {
  float x, y, z;
  D3DCOLOR colour;
};
constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

constexpr D3DCOLOR kWhite = 0xffffffff;

// Windowed present parameters for the fake desktop's X8R8G8B8, with a lockable back
// buffer of width x height and a depth buffer of `depthFormat` (unknown: none).
D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width, UINT height,
                                         D3DFORMAT depthFormat = D3DFMT_D24X8);
// Full screen in `format` at width x height, which the fake screen must offer.
D3DPRESENT_PARAMETERS FullScreenParameters(HWND window, UINT width, UINT height,
                                           D3DFORMAT format = D3DFMT_X8R8G8B8);

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes device_ from the parameters, or fails the test.
  void CreateDevice(D3DPRESENT_PARAMETERS parameters);
  // A windowed device of width x height for drawing: culling and lighting off, as
  // the program sets them, and the target cleared to black.
  void CreateDrawingDevice(UINT width, UINT height, D3DFORMAT depthFormat = D3DFMT_D24X8);

  // Draws the vertices as `count` primitives of the type, in a scene of their own.
  template <class Vertex>
  void Draw(D3DPRIMITIVETYPE type, UINT count, const std::vector<Vertex>& vertices);
  void ClearBlack();

  struct Image {
    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
    uint32_t At(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }
  };
  // The back buffer, which must be X8R8G8B8 or A8R8G8B8.
  Image BackBuffer();
  // The back buffer with '#' for each lit pixel and '.' for each black one.
  std::vector<std::string> Coverage();

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  HWND window_ = nullptr;

 private:
  HRESULT DrawBuffer(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT bytes,
                     UINT stride, DWORD fvf);
};

template <class Vertex>
void DeviceTest::Draw(D3DPRIMITIVETYPE type, UINT count, const std::vector<Vertex>& vertices) {
  const DWORD fvf = sizeof(Vertex) == sizeof(ScreenVertex) ? kScreenFvf : kSceneFvf;
  ASSERT_EQ(DrawBuffer(type, count, vertices.data(), UINT(vertices.size() * sizeof(Vertex)),
                       sizeof(Vertex), fvf),
            D3D_OK);
}

// Expected pictures are written as rows of '#' and '.'.
using Picture = std::vector<std::string>;
