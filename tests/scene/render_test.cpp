#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scene/scene_math.h"
#include "screenshot/bmp_encoder.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class RenderTest : public SceneTest {
 protected:
  RenderTest() : scene(std::make_unique<Scene>()) {
    device.calls.clear();
    device.worldMatrices.clear();
  }

  std::unique_ptr<Scene> scene;
};

std::vector<std::string> PlacedDraw(const char* buffer, int type, int primitives) {
  return {"SetTransform(256)", std::string("SetStreamSource(0, ") + buffer + ", 16)",
          "SetVertexShader(66)",
          "DrawPrimitive(" + std::to_string(type) + ", 0, " + std::to_string(primitives) + ")"};
}

std::vector<std::string> OneFrame(int fillMode, const std::vector<std::string>& screenshot = {}) {
  std::vector<std::string> calls = {"Clear(0, null, 3, 0xff000000, 1, 0)", "BeginScene()",
                                    "SetRenderState(8, " + std::to_string(fillMode) + ")"};
  for (const auto& draw : {PlacedDraw("buffer0", 1, 8), PlacedDraw("buffer0", 2, 4),
                           PlacedDraw("buffer0", 3, 7), PlacedDraw("buffer0", 4, 2),
                           PlacedDraw("buffer0", 5, 6), PlacedDraw("buffer1", 6, 9)}) {
    calls.insert(calls.end(), draw.begin(), draw.end());
  }
  // The slice: drawn from the stream the fan's draw left.
  calls.insert(calls.end(), {"SetTransform(256)", "DrawPrimitive(6, 0, 2)"});
  calls.insert(calls.end(), screenshot.begin(), screenshot.end());
  calls.insert(calls.end(), {"EndScene()", "Present(null, null, null, null)"});
  return calls;
}

const std::vector<std::string> kScreenshotCalls = {
    "GetDisplayMode()",          "CreateImageSurface(4, 3, 21)", "GetFrontBuffer(surface0)",
    "surface0.GetDesc()",        "surface0.LockRect(null, 16)",  "surface0.UnlockRect()",
    "surface0.Release()",
};

TEST_F(RenderTest, DrawsTheSixPrimitivesAndTheSliceThenPresents) {
  scene->Render();
  EXPECT_EQ(device.calls, OneFrame(D3DFILL_SOLID));

  const float offsets[6][2] = {{50, 450}, {50, 250}, {50, 50}, {450, 450}, {450, 250}, {600, 100}};
  ASSERT_EQ(device.worldMatrices.size(), 7u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("draw " + std::to_string(i + 1));
    D3DMATRIX placed = IdentityMatrix();
    placed._41 = offsets[i][0];
    placed._42 = offsets[i][1];
    ExpectSameMatrix(device.worldMatrices[i], placed);
  }
}

TEST_F(RenderTest, DrawFrameIsTheWholeFrameButItsPresentation) {
  scene->DrawFrame();
  std::vector<std::string> frame = OneFrame(D3DFILL_SOLID);
  frame.pop_back();
  EXPECT_EQ(device.calls, frame);
}

TEST_F(RenderTest, ChangesOnlyTheFillModeAndTheWorldTransform) {
  auto states = device.renderStates;
  auto transforms = device.transforms;
  scene->Render();
  states[D3DRS_FILLMODE] = D3DFILL_SOLID;
  EXPECT_EQ(device.renderStates, states);
  ASSERT_EQ(device.transforms.size(), transforms.size());
  ExpectSameMatrix(device.transforms.at(D3DTS_PROJECTION), transforms.at(D3DTS_PROJECTION));
  ExpectSameMatrix(device.transforms.at(D3DTS_VIEW), transforms.at(D3DTS_VIEW));
  ExpectSameMatrix(device.transforms.at(D3DTS_WORLD), device.worldMatrices.back());
}

TEST_F(RenderTest, HoldingPGivesWireframeUntilItIsLetGo) {
  g_keys['P'] = 1;
  scene->Render();
  EXPECT_EQ(device.calls, OneFrame(D3DFILL_WIREFRAME));
  g_keys['P'] = 0;
  device.calls.clear();
  scene->Render();
  EXPECT_EQ(device.calls, OneFrame(D3DFILL_SOLID));
}

TEST_F(RenderTest, HoldingF12SavesTheFrontBufferOnEveryFrameBeforeItEnds) {
  TempFolder folder;
  // Distinct pixels, so a row or column out of place shows.
  for (size_t i = 0; i < device.frontBuffer.size(); ++i)
    device.frontBuffer[i] = 0xFF000000 | uint32_t(i * 0x151515);

  g_keys[VK_F12] = 1;
  scene->Render();
  EXPECT_EQ(device.calls, OneFrame(D3DFILL_SOLID, kScreenshotCalls));
  scene->Render();
  g_keys[VK_F12] = 0;
  scene->Render();

  ASSERT_EQ(device.surfaces.size(), 2u);
  for (const auto& surface : device.surfaces) {
    EXPECT_EQ(surface->references, 0u);
    EXPECT_FALSE(surface->locked);
  }
  std::vector<uint8_t> expected(BmpFileSize(4, 3));
  EncodeBmp(reinterpret_cast<const uint8_t*>(device.frontBuffer.data()), 4 * 4, 4, 3,
            expected.data());
  for (const char* name : {"screen000.bmp", "screen001.bmp"}) {
    std::ifstream file(name, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), expected) << name;
  }
  EXPECT_FALSE(std::ifstream("screen002.bmp").is_open());
}

TEST_F(RenderTest, DrawsNothingAndKeepsTheAngleWithoutADevice) {
  g_pDevice = nullptr;
  scene->Render();
  EXPECT_TRUE(device.calls.empty());
  EXPECT_EQ(g_angle, 0);
  g_pDevice = &device;
}

// The slice's matrix after `frames` frames from the start.
struct SliceCase {
  int frames;
  float degrees;
};

void PrintTo(const SliceCase& slice, std::ostream* out) { *out << slice.frames << " frames"; }

class RenderSlice : public RenderTest, public testing::WithParamInterface<SliceCase> {};

TEST_P(RenderSlice, TurnsOneDegreePerFrame) {
  for (int i = 0; i < GetParam().frames; ++i) scene->Render();
  EXPECT_EQ(g_angle, GetParam().degrees);

  const double radians = GetParam().degrees * 3.14159265358979323846 / 180;
  const D3DMATRIX& slice = device.worldMatrices.back();
  EXPECT_NEAR(slice._11, 0.3 * std::cos(radians), 1e-6);
  EXPECT_NEAR(slice._12, 0.3 * std::sin(radians), 1e-6);
  D3DMATRIX expected = {};
  expected._11 = slice._11;
  expected._12 = slice._12;
  expected._21 = -slice._12;
  expected._22 = slice._11;
  expected._33 = 0.3f;
  expected._41 = 750;
  expected._42 = 50;
  expected._44 = 1;
  ExpectSameMatrix(slice, expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, RenderSlice,
                         testing::Values(SliceCase{1, 1}, SliceCase{90, 90}, SliceCase{360, 360},
                                         SliceCase{361, 1}),
                         [](const testing::TestParamInfo<SliceCase>& info) {
                           return "Frame" + std::to_string(info.param.frames);
                         });

TEST_F(RenderTest, TheSliceNeverStopsAndRepeatsEachTurnExactly) {
  for (int i = 0; i < 90; ++i) scene->Render();
  const D3DMATRIX atFrame90 = device.worldMatrices.back();
  for (int turn = 0; turn < 3; ++turn) {
    for (int i = 0; i < 360; ++i) {
      const float before = g_angle;
      device.worldMatrices.clear();
      scene->Render();
      ASSERT_NE(g_angle, before);
      ASSERT_GT(g_angle, 0);
      ASSERT_LE(g_angle, 360);
    }
  }
  EXPECT_EQ(g_angle, 90);
  ExpectSameMatrix(device.worldMatrices.back(), atFrame90);
}

}  // namespace
