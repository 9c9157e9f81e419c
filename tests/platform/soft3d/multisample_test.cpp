// Several samples a pixel, resolved on Present, smooth the edges of primitives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/soft3d/multisample.h"
#include "tests/platform/soft3d/device_fixture.h"

namespace {

class MultisampleTest : public DeviceTest {
 protected:
  void CreateMultisampledDevice(int samples, UINT width = 8, UINT height = 8) {
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, width, height);
    parameters.MultiSampleType = D3DMULTISAMPLE_TYPE(samples);
    CreateDevice(parameters);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ClearBlack();
  }

  // The red channel of the presented row `y`.
  std::vector<uint32_t> PresentedRow(UINT y) {
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    seams::Frame frame;
    EXPECT_TRUE(seams::LastPresentedFrame(&frame));
    std::vector<uint32_t> row;
    for (UINT x = 0; x < frame.width; ++x) row.push_back(frame.At(x, y) >> 16);
    return row;
  }

  // White everywhere left of x = 2.25.
  void DrawLeftOfAnEdge() {
    Draw(D3DPT_TRIANGLESTRIP, 2,
         std::vector<ScreenVertex>{{-1, -1, 0.5f, 1, kWhite},
                                   {2.25f, -1, 0.5f, 1, kWhite},
                                   {-1, 9, 0.5f, 1, kWhite},
                                   {2.25f, 9, 0.5f, 1, kWhite}});
  }
};

// The four samples sit 1/8 and 3/8 of a pixel either side of the centre, so pixel 2
// has three of them left of the edge.
TEST_F(MultisampleTest, FourSamplesSmoothAnEdge) {
  CreateMultisampledDevice(4);
  DrawLeftOfAnEdge();
  EXPECT_EQ(PresentedRow(4), (std::vector<uint32_t>{255, 255, 191, 0, 0, 0, 0, 0}));
}

TEST_F(MultisampleTest, WithoutAntialiasingEverySampleIsTheCentre) {
  CreateMultisampledDevice(4);
  device_->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
  DrawLeftOfAnEdge();
  EXPECT_EQ(PresentedRow(4), (std::vector<uint32_t>{255, 255, 255, 0, 0, 0, 0, 0}));
}

TEST_F(MultisampleTest, TheMaskKeepsDrawingOffSamples) {
  CreateMultisampledDevice(4);
  device_->SetRenderState(D3DRS_MULTISAMPLEMASK, 0x1);
  DrawLeftOfAnEdge();
  EXPECT_EQ(PresentedRow(4)[0], 64u);
}

TEST_F(MultisampleTest, EverySampleCountSmoothsASlantedEdge) {
  for (int samples = 2; samples <= 16; ++samples) {
    CreateMultisampledDevice(samples);
    Draw(D3DPT_TRIANGLELIST, 1,
         std::vector<ScreenVertex>{
             {-1, 0, 0.5f, 1, kWhite}, {8, 0, 0.5f, 1, kWhite}, {-1, 7, 0.5f, 1, kWhite}});
    const std::vector<uint32_t> row = PresentedRow(3);
    EXPECT_EQ(row[0], 255u) << samples << " samples";
    EXPECT_EQ(row[7], 0u) << samples << " samples";
    bool partial = false;
    for (const uint32_t red : row) partial = partial || (red > 0 && red < 255);
    EXPECT_TRUE(partial) << samples << " samples";
    device_->Release();
    device_ = nullptr;
  }
}

// The colour is worked out once a pixel, at its centre, so that a pixel a triangle
// covers whole (its eight neighbours' centres inside too) shows what it shows with
// one sample, whatever the depth does across it and at every sample count.
TEST_F(MultisampleTest, PixelsATriangleCoversWholeShowTheOneSamplePicture) {
  constexpr UINT kWidth = 48, kHeight = 40;
  struct Depths {
    const char* name;
    float a, b, c;
  };
  for (const Depths depths : {Depths{"one depth", 0.5f, 0.5f, 0.5f},
                              Depths{"sloped depth", 0.1f, 0.9f, 0.5f}}) {
    const std::vector<ScreenVertex> triangle = {{1.3f, 2.7f, depths.a, 1, 0xffff0000},
                                                {45.1f, 9.4f, depths.b, 1, 0xff00ff00},
                                                {12.6f, 38.2f, depths.c, 1, 0xff0000ff}};
    std::vector<uint32_t> one;
    for (const int samples : {0, 2, 3, 4, 8, 16}) {
      CreateMultisampledDevice(samples, kWidth, kHeight);
      Draw(D3DPT_TRIANGLELIST, 1, triangle);
      ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      seams::Frame frame;
      ASSERT_TRUE(seams::LastPresentedFrame(&frame));
      std::vector<uint32_t> picture;
      for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) picture.push_back(frame.At(x, y));
      }
      device_->Release();
      device_ = nullptr;
      if (samples == 0) {
        one = picture;
        continue;
      }
      const auto lit = [&](UINT x, UINT y) { return one[size_t(y) * kWidth + x] != 0; };
      size_t whole = 0;
      for (UINT y = 1; y + 1 < kHeight; ++y) {
        for (UINT x = 1; x + 1 < kWidth; ++x) {
          bool inside = true;
          for (UINT ny = y - 1; ny <= y + 1; ++ny) {
            for (UINT nx = x - 1; nx <= x + 1; ++nx) inside = inside && lit(nx, ny);
          }
          if (!inside) continue;
          ++whole;
          ASSERT_EQ(picture[size_t(y) * kWidth + x], one[size_t(y) * kWidth + x])
              << depths.name << ", " << samples << " samples, pixel (" << x << ", " << y << ")";
        }
      }
      EXPECT_GT(whole, 300u);
    }
  }
}

// A primitive covers a sample where it would cover the pixel centre moved against
// the sample's offset: each pixel shows the share of its samples that the moved
// primitives, drawn with one sample, cover.
TEST_F(MultisampleTest, PrimitivesCoverEachSampleAsTheirMovedSelvesCoverACentre) {
  constexpr UINT kSize = 12;
  // Slanted edges both ways, and level ones at the top and at the bottom on which
  // samples lie.
  const std::vector<ScreenVertex> triangles = {{1.1875f, 0.5f, 0.5f, 1, kWhite},
                                               {7.5625f, 2.25f, 0.5f, 1, kWhite},
                                               {2.75f, 6.8125f, 0.5f, 1, kWhite},
                                               {6.25f, 7.625f, 0.5f, 1, kWhite},
                                               {11.5f, 7.625f, 0.5f, 1, kWhite},
                                               {9.125f, 11.375f, 0.5f, 1, kWhite},
                                               {1.5f, 8.25f, 0.5f, 1, kWhite},
                                               {4.75f, 11.375f, 0.5f, 1, kWhite},
                                               {0.25f, 11.375f, 0.5f, 1, kWhite}};
  const std::vector<ScreenVertex> strip = {{0.6875f, 1.25f, 0.5f, 1, kWhite},
                                           {10.5f, 4.875f, 0.5f, 1, kWhite},
                                           {3.125f, 10.75f, 0.5f, 1, kWhite}};
  const std::vector<ScreenVertex> points = {{5.5f, 8.5f, 0.5f, 1, kWhite},
                                            {8.25f, 8.75f, 0.5f, 1, kWhite}};
  const auto drawAll = [&](float dx, float dy) {
    const auto moved = [&](std::vector<ScreenVertex> vertices) {
      for (ScreenVertex& vertex : vertices) {
        vertex.x += dx;
        vertex.y += dy;
      }
      return vertices;
    };
    Draw(D3DPT_TRIANGLELIST, 3, moved(triangles));
    Draw(D3DPT_LINESTRIP, 2, moved(strip));
    Draw(D3DPT_POINTLIST, 2, moved(points));
  };
  for (const uint32_t samples : {2u, 4u, 8u, 16u}) {
    std::vector<uint32_t> covering(kSize * kSize, 0);
    for (uint32_t s = 0; s < samples; ++s) {
      const soft3d::SampleOffset offset = soft3d::SamplePosition(samples, s);
      CreateMultisampledDevice(0, kSize, kSize);
      drawAll(-offset.x / 256.0f, -offset.y / 256.0f);
      const std::vector<std::string> lit = Coverage();
      for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) covering[y * kSize + x] += lit[y][x] == '#';
      }
      device_->Release();
      device_ = nullptr;
    }
    CreateMultisampledDevice(int(samples), kSize, kSize);
    drawAll(0, 0);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    seams::Frame frame;
    ASSERT_TRUE(seams::LastPresentedFrame(&frame));
    for (UINT y = 0; y < kSize; ++y) {
      for (UINT x = 0; x < kSize; ++x) {
        const uint32_t expected = (covering[y * kSize + x] * 255 + samples / 2) / samples;
        EXPECT_EQ(frame.At(x, y) >> 16, expected)
            << samples << " samples, pixel (" << x << ", " << y << ")";
      }
    }
    device_->Release();
    device_ = nullptr;
  }
}

TEST_F(MultisampleTest, MultisampledBackBuffersCannotBeLocked) {
  CreateMultisampledDevice(2);
  IDirect3DSurface8* surface = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
  surface->Release();
}

}  // namespace
