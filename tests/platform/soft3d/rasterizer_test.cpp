// Which pixels primitives cover, worked out by hand from Direct3D's rules: pixel
// centres at integer coordinates, the top-left fill convention, points as one-pixel
// squares, lines stepping along their major axis with the last pixel drawn.
#include <gtest/gtest.h>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

ScreenVertex At(float x, float y, D3DCOLOR colour = kWhite, float z = 0.5f) {
  return {x, y, z, 1, colour};
}

class RasterizerTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    CreateDrawingDevice(8, 8);
  }
};

TEST_F(RasterizerTest, FiveByFiveSquareFillsTwentyFivePixels) {
  Draw(D3DPT_TRIANGLELIST, 2,
       std::vector<ScreenVertex>{At(0, 0), At(5, 0), At(5, 5), At(0, 0), At(5, 5), At(0, 5)});
  EXPECT_EQ(Coverage(), (Picture{"#####...", "#####...", "#####...", "#####...", "#####...",
                                 "........", "........", "........"}));
}

// The shared diagonal is the left edge of the first triangle, so its centres go to it.
TEST_F(RasterizerTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  Draw(D3DPT_TRIANGLELIST, 1, std::vector<ScreenVertex>{At(0, 0), At(5, 0), At(5, 5)});
  EXPECT_EQ(Coverage(), (Picture{"#####...", ".####...", "..###...", "...##...", "....#...",
                                 "........", "........", "........"}));
  ClearBlack();
  Draw(D3DPT_TRIANGLELIST, 1, std::vector<ScreenVertex>{At(0, 5), At(0, 0), At(5, 5)});
  EXPECT_EQ(Coverage(), (Picture{"........", "#.......", "##......", "###.....", "####....",
                                 "........", "........", "........"}));
}

TEST_F(RasterizerTest, PointsCoverThePixelTheirSquareCovers) {
  struct Case {
    float x, y;
    Picture expected;
  };
  const Picture empty(8, "........");
  const Picture at23 = {"........", "........", "........", "..#.....",
                        "........", "........", "........", "........"};
  const Case cases[] = {
      {2, 3, at23},
      // A square's left and top edges are its own: a centre on them belongs to it.
      {2.5f, 3.5f, at23},
      {2.51f,
       3.5f,
       {"........", "........", "........", "...#....", "........", "........", "........",
        "........"}},
      {2.5f,
       3.51f,
       {"........", "........", "........", "........", "..#.....", "........", "........",
        "........"}},
      {7.49f,
       0,
       {".......#", "........", "........", "........", "........", "........", "........",
        "........"}},
      // Past the right and bottom edges nothing is covered, and nothing wraps round.
      {8, 0, empty},
      {-0.51f, 2, empty},
  };
  for (const Case& c : cases) {
    ClearBlack();
    Draw(D3DPT_POINTLIST, 1, std::vector<ScreenVertex>{At(c.x, c.y)});
    EXPECT_EQ(Coverage(), c.expected) << "a point at " << c.x << ", " << c.y;
  }
}

TEST_F(RasterizerTest, LinesStepAlongTheirMajorAxisToTheLastPixel) {
  struct Case {
    const char* name;
    ScreenVertex from, to;
    Picture expected;
  };
  const Case cases[] = {
      {"horizontal",
       At(1, 2),
       At(5, 2),
       {"........", "........", ".#####..", "........", "........", "........", "........",
        "........"}},
      {"backwards",
       At(5, 2),
       At(1, 2),
       {"........", "........", ".#####..", "........", "........", "........", "........",
        "........"}},
      {"vertical",
       At(3, 1),
       At(3, 6),
       {"........", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....",
        "........"}},
      {"diagonal",
       At(0, 0),
       At(4, 4),
       {"#.......", ".#......", "..#.....", "...#....", "....#...", "........", "........",
        "........"}},
      // One pixel a column, in the row nearest the line.
      {"shallow",
       At(0, 0),
       At(6, 2),
       {"##......", "..###...", ".....##.", "........", "........", "........", "........",
        "........"}},
      {"steep",
       At(1, 7),
       At(3, 1),
       {"........", "...#....", "...#....", "..#.....", "..#.....", "..#.....", ".#......",
        ".#......"}},
  };
  for (const Case& c : cases) {
    ClearBlack();
    Draw(D3DPT_LINELIST, 1, std::vector<ScreenVertex>{c.from, c.to});
    EXPECT_EQ(Coverage(), c.expected) << c.name;
  }
}

// Its one pixel, where that lies on the target; off it, nothing (the clipper keeps
// such a line, which lies within its guard band).
TEST_F(RasterizerTest, ALineOfNoLengthCoversItsPixelOnlyOnTheTarget) {
  Draw(D3DPT_LINELIST, 2, std::vector<ScreenVertex>{At(3, 2), At(3, 2), At(-3, -3), At(-3, -3)});
  EXPECT_EQ(Coverage(), (Picture{"........", "........", "...#....", "........", "........",
                                 "........", "........", "........"}));
}

TEST_F(RasterizerTest, LastPixelOffLeavesOutTheLinesEnd) {
  device_->SetRenderState(D3DRS_LASTPIXEL, FALSE);
  Draw(D3DPT_LINESTRIP, 2, std::vector<ScreenVertex>{At(1, 2), At(5, 2), At(5, 6)});
  EXPECT_EQ(Coverage(), (Picture{"........", "........", ".#####..", ".....#..", ".....#..",
                                 ".....#..", "........", "........"}));
}

TEST_F(RasterizerTest, FillModesDrawTheWholeTriangleItsEdgesOrItsCorners) {
  const std::vector<ScreenVertex> triangle{At(1, 1), At(6, 1), At(1, 6)};
  struct Case {
    D3DFILLMODE mode;
    Picture expected;
  };
  const Case cases[] = {
      {D3DFILL_SOLID,
       {"........", ".#####..", ".####...", ".###....", ".##.....", ".#......", "........",
        "........"}},
      {D3DFILL_WIREFRAME,
       {"........", ".######.", ".#...#..", ".#..#...", ".#.#....", ".##.....", ".#......",
        "........"}},
      {D3DFILL_POINT,
       {"........", ".#....#.", "........", "........", "........", "........", ".#......",
        "........"}},
  };
  for (const Case& c : cases) {
    ClearBlack();
    device_->SetRenderState(D3DRS_FILLMODE, c.mode);
    Draw(D3DPT_TRIANGLELIST, 1, triangle);
    EXPECT_EQ(Coverage(), c.expected) << "fill mode " << c.mode;
  }
}

TEST_F(RasterizerTest, CullingDropsTrianglesOfTheCulledWinding) {
  // On the screen, whose y grows downwards, the first goes round clockwise.
  const std::vector<ScreenVertex> clockwise{At(0, 0), At(5, 0), At(0, 5)};
  const std::vector<ScreenVertex> counterClockwise{At(0, 0), At(0, 5), At(5, 0)};
  struct Case {
    D3DCULL mode;
    bool clockwiseDrawn, counterClockwiseDrawn;
  };
  const Case cases[] = {
      {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
  for (const Case& c : cases) {
    device_->SetRenderState(D3DRS_CULLMODE, c.mode);
    for (const bool clockwiseWinding : {true, false}) {
      ClearBlack();
      Draw(D3DPT_TRIANGLELIST, 1, clockwiseWinding ? clockwise : counterClockwise);
      EXPECT_EQ(BackBuffer().At(1, 1) != 0,
                clockwiseWinding ? c.clockwiseDrawn : c.counterClockwiseDrawn)
          << "cull mode " << c.mode << (clockwiseWinding ? ", clockwise" : ", counter-clockwise");
    }
  }
}

// The second triangle of a strip turns the other way round, and is drawn under
// counter-clockwise culling like the first.
TEST_F(RasterizerTest, StripsKeepOneWindingForAllTheirTriangles) {
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Draw(D3DPT_TRIANGLESTRIP, 2, std::vector<ScreenVertex>{At(0, 0), At(4, 0), At(0, 4), At(4, 4)});
  EXPECT_EQ(Coverage(), (Picture{"####....", "####....", "####....", "####....", "........",
                                 "........", "........", "........"}));
}

TEST_F(RasterizerTest, PrimitivesPartlyOutsideAreClippedNotWrapped) {
  Draw(D3DPT_TRIANGLELIST, 1, std::vector<ScreenVertex>{At(4, 4), At(12, 4), At(4, 12)});
  Draw(D3DPT_LINELIST, 1, std::vector<ScreenVertex>{At(-100, 1), At(100, 1)});
  Draw(D3DPT_LINELIST, 1, std::vector<ScreenVertex>{At(1, -1e6f), At(1, 2)});
  EXPECT_EQ(Coverage(), (Picture{".#......", "########", ".#......", "........", "....####",
                                 "....####", "....####", "....####"}));
}

// Depth beyond the far plane is cut away: here z grows from 0 at the left edge to 2
// at the right, so only the left half, up to z = 1, remains.
TEST_F(RasterizerTest, DepthBeyondTheFarPlaneIsClipped) {
  Draw(D3DPT_TRIANGLESTRIP, 2,
       std::vector<ScreenVertex>{At(0, 0, kWhite, 0), At(8, 0, kWhite, 2), At(0, 8, kWhite, 0),
                                 At(8, 8, kWhite, 2)});
  EXPECT_EQ(Coverage(), Picture(8, "####...."));
}

TEST_F(RasterizerTest, GouraudShadingBlendsTheCornerColours) {
  Draw(D3DPT_LINELIST, 1, std::vector<ScreenVertex>{At(0, 0, 0xff0000), At(4, 0, 0x0000ff)});
  const Image line = BackBuffer();
  EXPECT_EQ(line.At(0, 0), 0xff0000u);
  EXPECT_EQ(line.At(1, 0), 0xbf0040u);
  EXPECT_EQ(line.At(2, 0), 0x800080u);
  EXPECT_EQ(line.At(3, 0), 0x4000bfu);
  EXPECT_EQ(line.At(4, 0), 0x0000ffu);

  ClearBlack();
  Draw(D3DPT_TRIANGLELIST, 1,
       std::vector<ScreenVertex>{At(0, 0, 0xff0000), At(8, 0, 0x00ff00), At(0, 8, 0x0000ff)});
  const Image triangle = BackBuffer();
  EXPECT_EQ(triangle.At(0, 0), 0xff0000u);
  EXPECT_EQ(triangle.At(4, 0), 0x808000u);
  EXPECT_EQ(triangle.At(0, 4), 0x800080u);
}

// Flat shading takes the first vertex of each triangle: for a fan's triangle i that
// is vertex i + 1.
// A triangle whose values keep clear of their range's ends skips clamping them; one
// at depth 0 in a 32-bit depth buffer comes within a level of the end, so its rows
// are clamped and checked. The colours come out the same either way.
TEST_F(RasterizerTest, ValuesNearTheirRangesEndsShadeAsThoseFarFromThem) {
  device_->Release();
  device_ = nullptr;
  CreateDrawingDevice(64, 32, D3DFMT_D32);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  const auto shaded = [&](float z) {
    ClearBlack();
    Draw(D3DPT_TRIANGLELIST, 2,
         std::vector<ScreenVertex>{At(-3, -2, 0xff2000, z), At(70, 1, 0x10ff30, z),
                                   At(2, 40, 0x4000ff, z), At(70, 1, 0x10ff30, z),
                                   At(66, 35, 0xffffff, z), At(2, 40, 0x4000ff, z)});
    return BackBuffer().pixels;
  };
  EXPECT_EQ(shaded(0), shaded(0.5f));
}

TEST_F(RasterizerTest, FlatShadingTakesTheFirstVertexColour) {
  device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  Draw(D3DPT_TRIANGLEFAN, 1,
       std::vector<ScreenVertex>{At(0, 0, 0x0000ff), At(8, 0, 0xff0000), At(0, 8, 0x00ff00)});
  const Image image = BackBuffer();
  EXPECT_EQ(image.At(0, 0), 0xff0000u);
  EXPECT_EQ(image.At(3, 3), 0xff0000u);
  EXPECT_EQ(image.At(0, 7), 0xff0000u);
}

// With no lights, lighting leaves the ambient term, black; screen-space vertices are
// past lighting and keep their colour.
TEST_F(RasterizerTest, LitSceneVerticesComeOutBlack) {
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x404040, 1, 0), D3D_OK);
  Draw(D3DPT_POINTLIST, 1, std::vector<SceneVertex>{{0, 0, 0.5f, kWhite}});
  Draw(D3DPT_POINTLIST, 1, std::vector<ScreenVertex>{At(1, 1)});
  const Image image = BackBuffer();
  EXPECT_EQ(image.At(4, 4), 0u);
  EXPECT_EQ(image.At(1, 1), 0xffffffu);
  EXPECT_EQ(image.At(6, 6), 0x404040u);
}

}  // namespace
