// The transforms and the viewport: where scene vertices land on the render target.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// The left-handed off-centre orthographic projection of the 800 x 600 canvas, with
// depth from -1 to 1.
D3DMATRIX CanvasProjection() {
  D3DMATRIX m{};
  m._11 = 2.0f / 800;
  m._22 = 2.0f / 600;
  m._33 = 0.5f;
  m._41 = -1;
  m._42 = -1;
  m._43 = 0.5f;
  m._44 = 1;
  return m;
}

class TransformTest : public DeviceTest {
 protected:
  std::vector<std::pair<UINT, UINT>> LitPixels() {
    const Image image = BackBuffer();
    std::vector<std::pair<UINT, UINT>> lit;
    for (UINT y = 0; y < image.height; ++y) {
      for (UINT x = 0; x < image.width; ++x) {
        if (image.At(x, y)) lit.emplace_back(x, y);
      }
    }
    return lit;
  }
};

// A canvas unit is a pixel of an 800 x 600 target, and canvas x = 0 runs through the
// centres of the left column. Canvas y = 0 is the line of centres just below the
// bottom row, so the bottom row's centres lie at canvas y = 1.
TEST_F(TransformTest, CanvasProjectionPutsTheCanvasOriginAtTheBottomLeft) {
  CreateDrawingDevice(800, 600);
  const D3DMATRIX projection = CanvasProjection();
  ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  struct Case {
    const char* name;
    std::vector<SceneVertex> square;  // as a triangle strip
    std::vector<std::pair<UINT, UINT>> lit;
  };
  const auto square = [](float left, float bottom) {
    return std::vector<SceneVertex>{{left, bottom + 1, 0, kWhite},
                                    {left + 1, bottom + 1, 0, kWhite},
                                    {left, bottom, 0, kWhite},
                                    {left + 1, bottom, 0, kWhite}};
  };
  const Case cases[] = {
      {"the unit square at the origin", square(0, 0), {{0, 599}}},
      {"the unit square at the top right", square(799, 599), {{799, 0}}},
      {"the unit square at the centre", square(400, 300), {{400, 299}}},
  };
  for (const Case& c : cases) {
    ClearBlack();
    Draw(D3DPT_TRIANGLESTRIP, 2, c.square);
    EXPECT_EQ(LitPixels(), c.lit) << c.name;
  }
  ClearBlack();
  Draw(D3DPT_POINTLIST, 3,
       std::vector<SceneVertex>{{0, 1, 0, kWhite}, {400, 300, 0, kWhite}, {0, 0, 0, kWhite}});
  EXPECT_EQ(LitPixels(), (std::vector<std::pair<UINT, UINT>>{{400, 300}, {0, 599}}));
}

// A vertex goes through the world matrix first, then the view, then the projection.
TEST_F(TransformTest, WorldViewAndProjectionApplyInThatOrder) {
  CreateDrawingDevice(8, 8);
  D3DMATRIX world = Identity(), view = Identity(), projection = Identity();
  world._41 = 0.25f;    // move right by a quarter of the half-width
  view._11 = 2;         // then double x
  projection._22 = -1;  // then turn y over
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_VIEW, &view);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  Draw(D3DPT_POINTLIST, 1, std::vector<SceneVertex>{{0, 0.5f, 0.5f, kWhite}});
  // x = (0 + 0.25) * 2 = 0.5 and y = -0.5 land at (6, 6).
  EXPECT_EQ(LitPixels(), (std::vector<std::pair<UINT, UINT>>{{6, 6}}));

  D3DMATRIX read;
  ASSERT_EQ(device_->GetTransform(D3DTS_VIEW, &read), D3D_OK);
  EXPECT_EQ(read._11, 2);
}

}  // namespace
