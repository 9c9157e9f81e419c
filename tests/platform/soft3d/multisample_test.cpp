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

// Samples 0 and 1 of four lie above their centres: a level top edge on row 2's
// centres takes row 2's centres but none of those samples, whose rows begin at
// row 3. Row 3's colour is still row 3's, half of it (two samples of four).
TEST_F(MultisampleTest, SamplesBelowTheCentresFirstRowTakeTheirOwnRowsColour) {
  const std::vector<ScreenVertex> triangle = {{-4, 2, 0.5f, 1, 0xff000000},
                                              {12, 2, 0.5f, 1, 0xff000000},
                                              {4, 10, 0.5f, 1, 0xffff0000}};
  CreateMultisampledDevice(0);
  Draw(D3DPT_TRIANGLELIST, 1, triangle);
  const uint32_t oneSample = PresentedRow(3)[4];
  ASSERT_GT(oneSample, 16u);
  device_->Release();
  device_ = nullptr;
  CreateMultisampledDevice(4);
  device_->SetRenderState(D3DRS_MULTISAMPLEMASK, 0x3);
  Draw(D3DPT_TRIANGLELIST, 1, triangle);
  EXPECT_NEAR(double(PresentedRow(3)[4]), oneSample / 2.0, 1.0);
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
// primitives, drawn with one sample, cover. Each scene is drawn on its own, so that
// one primitive's samples hide no other's.
TEST_F(MultisampleTest, PrimitivesCoverEachSampleAsTheirMovedSelvesCoverACentre) {
  constexpr UINT kSize = 12;
  struct Primitives {
    D3DPRIMITIVETYPE type;
    UINT count;
    std::vector<ScreenVertex> vertices;
    BOOL lastPixel;
  };
  const auto at = [](float x, float y) { return ScreenVertex{x, y, 0.5f, 1, kWhite}; };
  const std::vector<std::vector<Primitives>> scenes = {
      // Slanted edges both ways, and level ones at the top and at the bottom on which
      // samples lie.
      {{D3DPT_TRIANGLELIST,
        3,
        {at(1.1875f, 0.5f), at(7.5625f, 2.25f), at(2.75f, 6.8125f), at(6.25f, 7.625f),
         at(11.5f, 7.625f), at(9.125f, 11.375f), at(1.5f, 8.25f), at(4.75f, 11.375f),
         at(0.25f, 11.375f)},
        TRUE}},
      {{D3DPT_LINESTRIP, 2, {at(0.6875f, 1.25f), at(10.5f, 4.875f), at(3.125f, 10.75f)}, TRUE},
       {D3DPT_POINTLIST, 2, {at(5.5f, 8.5f), at(8.25f, 8.75f)}, TRUE}},
      // Lines every way, leaving the target on each side, without their last pixels:
      // a dot has none.
      {{D3DPT_LINELIST,
        5,
        {at(7.25f, -2), at(8.75f, 14), at(13, 9.5f), at(-1.5f, 5.75f), at(4.5f, 11.5f),
         at(3, 7.5f), at(-0.5f, 0.25f), at(11.75f, 2.5f), at(2.5f, 9.5f), at(2.5f, 9.5f)},
        FALSE}},
      // Lines through points where samples lie half a pixel across from a centre, at
      // 45 degrees, level, upright and steep; lines shorter than a pixel; a dot.
      {{D3DPT_LINELIST,
        8,
        {at(1, 2), at(10, 11), at(11, 1.5f), at(3, 9.5f), at(10.5f, 3.125f), at(0.25f, 3.125f),
         at(6.0625f, 0.5f), at(6.0625f, 11.5f), at(2.25f, 0.5f), at(6.25f, 8.5f),
         at(9.3f, 1.5f), at(8.6f, 1.6f), at(4.5f, 5.25f), at(4.75f, 5.75f), at(8.5f, 10.5f),
         at(8.5f, 10.5f)},
        TRUE}},
  };
  const auto drawMoved = [&](const std::vector<Primitives>& scene, float dx, float dy) {
    for (const Primitives& primitives : scene) {
      std::vector<ScreenVertex> vertices = primitives.vertices;
      for (ScreenVertex& vertex : vertices) {
        vertex.x += dx;
        vertex.y += dy;
      }
      device_->SetRenderState(D3DRS_LASTPIXEL, primitives.lastPixel);
      Draw(primitives.type, primitives.count, vertices);
    }
  };
  for (size_t scene = 0; scene < scenes.size(); ++scene) {
    for (const uint32_t samples : {2u, 4u, 8u, 16u}) {
      std::vector<uint32_t> covering(kSize * kSize, 0);
      for (uint32_t s = 0; s < samples; ++s) {
        const soft3d::SampleOffset offset = soft3d::SamplePosition(samples, s);
        CreateMultisampledDevice(0, kSize, kSize);
        drawMoved(scenes[scene], -offset.x / 256.0f, -offset.y / 256.0f);
        const std::vector<std::string> lit = Coverage();
        for (UINT y = 0; y < kSize; ++y) {
          for (UINT x = 0; x < kSize; ++x) covering[y * kSize + x] += lit[y][x] == '#';
        }
        device_->Release();
        device_ = nullptr;
      }
      CreateMultisampledDevice(int(samples), kSize, kSize);
      drawMoved(scenes[scene], 0, 0);
      ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      seams::Frame frame;
      ASSERT_TRUE(seams::LastPresentedFrame(&frame));
      for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
          const uint32_t expected = (covering[y * kSize + x] * 255 + samples / 2) / samples;
          EXPECT_EQ(frame.At(x, y) >> 16, expected)
              << "scene " << scene << ", " << samples << " samples, pixel (" << x << ", " << y
              << ")";
        }
      }
      device_->Release();
      device_ = nullptr;
    }
  }
}

// Over a depth cleared to the farthest (or nearest) that the test lets pass, only
// samples at the clear's own depth fail: triangles, lines and points there draw
// nothing, and just nearer (or farther) draw their pixels, in either precision.
TEST_F(MultisampleTest, PrimitivesAtTheClearsOwnDepthFailTheTestThere) {
  struct Case {
    D3DCMPFUNC function;
    float cleared, justInside;
  };
  const Case cases[] = {{D3DCMP_LESS, 1.0f, 0.999f}, {D3DCMP_GREATER, 0.0f, 0.001f}};
  for (const Case& c : cases) {
    for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24S8}) {
      for (const int samples : {4, 16}) {
        for (const float z : {c.cleared, c.justInside}) {
          D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 8, 8, format);
          parameters.MultiSampleType = D3DMULTISAMPLE_TYPE(samples);
          CreateDevice(parameters);
          device_->SetRenderState(D3DRS_LIGHTING, FALSE);
          device_->SetRenderState(D3DRS_ZFUNC, c.function);
          ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, c.cleared, 0),
                    D3D_OK);
          Draw(D3DPT_LINELIST, 1,
               std::vector<ScreenVertex>{{0.5f, 2.3f, z, 1, kWhite}, {7.5f, 5.1f, z, 1, kWhite}});
          Draw(D3DPT_POINTLIST, 1, std::vector<ScreenVertex>{{5.5f, 1.5f, z, 1, kWhite}});
          Draw(D3DPT_TRIANGLELIST, 1,
               std::vector<ScreenVertex>{{1.2f, 0.7f, z, 1, kWhite},
                                         {3.9f, 1.4f, z, 1, kWhite},
                                         {1.6f, 4.3f, z, 1, kWhite}});
          ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
          seams::Frame frame;
          ASSERT_TRUE(seams::LastPresentedFrame(&frame));
          uint32_t lit = 0;
          for (UINT y = 0; y < frame.height; ++y) {
            for (UINT x = 0; x < frame.width; ++x) lit += frame.At(x, y) != 0;
          }
          if (z == c.cleared) {
            EXPECT_EQ(lit, 0u) << "function " << c.function << ", format " << format << ", "
                               << samples << " samples";
          } else {
            EXPECT_GE(lit, 8u) << "function " << c.function << ", format " << format << ", "
                               << samples << " samples";
          }
          device_->Release();
          device_ = nullptr;
        }
      }
    }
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
