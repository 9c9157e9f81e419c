/*
 * Drives a real Scene against the recording fake device and judges each frame by the calls,
 * matrices and states the device logged, not by pixels. The fixture builds the scene and empties
 * the logs, a test sets keys and renders, and ExpectFrameRules then checks the order of the calls.
 * That check expects the log of a single frame, so tests that render again clear the log first or
 * check before the next frame. The slice's rotation is followed through g_angle and the last world
 * matrix of a frame.
 */
#include <algorithm>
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
  // The base constructor has already set g_pDevice and the other globals when the scene is built.
  // Clearing the logs afterwards drops whatever building it recorded, so they start with the first
  // frame.
  RenderTest() : scene(std::make_unique<Scene>()) {
    device.calls.clear();
    device.worldMatrices.clear();
  }

  // As a member of the derived class it is destroyed before the base's destructor clears g_pDevice
  // and before the device itself goes.
  std::unique_ptr<Scene> scene;
};

// Where `call` first comes in the calls; calls.size() when it does not.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
  return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsDraw(const std::string& call) { return call.rfind("DrawPrimitive(", 0) == 0; }

// The rules a frame's calls keep, whatever else they do (the picture tests say what
// it shows): it clears colour and depth to black and the far plane first, sets the
// fill mode inside the scene before it draws, places the world before each draw,
// draws the six primitive types and the slice, does `inside` (in order) after its
// last draw, ends the scene and, when asked, presents last.
void ExpectFrameRules(const std::vector<std::string>& calls, int fillMode, bool presents,
                      const std::vector<std::string>& inside = {}) {
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "Clear(0, null, 3, 0xff000000, 1, 0)");
  const size_t begin = IndexOf(calls, "BeginScene()"), end = IndexOf(calls, "EndScene()");
  // A missing BeginScene gets the index calls.size() and fails here; a missing EndScene passes
  // here but fails the position checks at the end.
  ASSERT_LT(begin, end);
  // State 8 is D3DRS_FILLMODE. If the expected mode was never set, the index is calls.size(): the
  // next check passes, but every draw below then fails for coming before it.
  const size_t fill = IndexOf(calls, "SetRenderState(8, " + std::to_string(fillMode) + ")");
  EXPECT_GT(fill, begin);

  std::vector<std::string> draws;
  size_t lastDraw = 0;
  bool placed = false;
  for (size_t i = 0; i < calls.size(); ++i) {
    // Transform 256 is D3DTS_WORLD. The flag drops after each draw, so one placement cannot serve
    // two draws.
    if (calls[i] == "SetTransform(256)") placed = true;
    if (!IsDraw(calls[i])) continue;
    EXPECT_GT(i, fill) << calls[i] << " before the fill mode";
    EXPECT_LT(i, end) << calls[i] << " outside the scene";
    EXPECT_TRUE(placed) << calls[i] << " at the world of the draw before";
    placed = false;
    draws.push_back(calls[i]);
    lastDraw = i;
  }
  // Sorting makes the order of the draws irrelevant; the expected list is in string order to
  // match. The last number is the primitive count: 8 vertices give 8 points, 4 separate lines or 7
  // joined ones, and 11 fan vertices give 9 triangles. The fan call with 2 is the slice.
  std::sort(draws.begin(), draws.end());
  EXPECT_EQ(draws, (std::vector<std::string>{"DrawPrimitive(1, 0, 8)", "DrawPrimitive(2, 0, 4)",
                                             "DrawPrimitive(3, 0, 7)", "DrawPrimitive(4, 0, 2)",
                                             "DrawPrimitive(5, 0, 6)", "DrawPrimitive(6, 0, 2)",
                                             "DrawPrimitive(6, 0, 9)"}));

  // Each search starts from the previous match, which enforces the order while allowing other
  // calls in between.
  size_t at = lastDraw;
  for (const std::string& call : inside) {
    const auto found = std::find(calls.begin() + long(at), calls.begin() + long(end), call);
    ASSERT_NE(found, calls.begin() + long(end)) << call << " after the last draw, inside the scene";
    at = size_t(found - calls.begin());
  }
  if (presents) {
    EXPECT_EQ(calls.back(), "Present(null, null, null, null)");
    // Nothing may come between EndScene and Present.
    EXPECT_EQ(end, calls.size() - 2);
  } else {
    EXPECT_EQ(end, calls.size() - 1);
  }
}

const std::vector<std::string> kScreenshotCalls = {
    "GetFrontBuffer(surface0)", "surface0.LockRect(null, 16)", "surface0.UnlockRect()",
    "surface0.Release()",
};

TEST_F(RenderTest, DrawsTheSixPrimitivesAndTheSliceThenPresents) {
  scene->Render();
  ExpectFrameRules(device.calls, D3DFILL_SOLID, true);

  // In drawing order: points, line list, line strip, triangle list, triangle strip, fan. The
  // seventh matrix is the slice's, which RenderSlice checks.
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
  ExpectFrameRules(device.calls, D3DFILL_SOLID, false);
}

TEST_F(RenderTest, ChangesOnlyTheFillModeAndTheWorldTransform) {
  auto states = device.renderStates;
  auto transforms = device.transforms;
  scene->Render();
  // The one permitted change is written into the copy taken before the frame, so comparing the
  // whole set exposes a change to any other state.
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
  ExpectFrameRules(device.calls, D3DFILL_WIREFRAME, true);
  g_keys['P'] = 0;
  // Without this the log would still hold the wireframe frame, and the rules are for one frame.
  device.calls.clear();
  scene->Render();
  ExpectFrameRules(device.calls, D3DFILL_SOLID, true);
}

// The front buffer is 4 x 3, and each pixel adds 0x15 to every channel, so the twelfth reaches
// 0xE7 and no channel carries into the next.
TEST_F(RenderTest, HoldingF12SavesTheFrontBufferOnEveryFrameBeforeItEnds) {
  TempFolder folder;
  // Distinct pixels, so a row or column out of place shows.
  for (size_t i = 0; i < device.frontBuffer.size(); ++i)
    device.frontBuffer[i] = 0xFF000000 | uint32_t(i * 0x151515);

  g_keys[VK_F12] = 1;
  scene->Render();
  // Checked before the second Render, because the log keeps growing and would then hold two
  // frames.
  ExpectFrameRules(device.calls, D3DFILL_SOLID, true, kScreenshotCalls);
  scene->Render();
  g_keys[VK_F12] = 0;
  scene->Render();

  // One surface for each of the two frames with F12 down and none for the third; each must end
  // unlocked with no reference left.
  ASSERT_EQ(device.surfaces.size(), 2u);
  for (const auto& surface : device.surfaces) {
    EXPECT_EQ(surface->references, 0u);
    EXPECT_FALSE(surface->locked);
  }
  std::vector<uint8_t> expected(BmpFileSize(4, 3));
  // The row pitch is 16 bytes: 4 pixels of 4 bytes.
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
  // Put back so that the scene is destroyed with the device it was built on.
  g_pDevice = &device;
}

// The slice's matrix after `frames` frames from the start.
struct SliceCase {
  int frames;
  // The angle runs from 1 to 360 and then starts over at 1: frame 360 shows 360, not 0, and frame
  // 361 shows 1.
  float degrees;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter.
void PrintTo(const SliceCase& slice, std::ostream* out) { *out << slice.frames << " frames"; }

class RenderSlice : public RenderTest, public testing::WithParamInterface<SliceCase> {};

TEST_P(RenderSlice, TurnsOneDegreePerFrame) {
  for (int i = 0; i < GetParam().frames; ++i) scene->Render();
  // Exact comparison works because whole degrees of this size have exact float values.
  EXPECT_EQ(g_angle, GetParam().degrees);

  const double radians = GetParam().degrees * 3.14159265358979323846 / 180;
  const D3DMATRIX& slice = device.worldMatrices.back();
  EXPECT_NEAR(slice._11, 0.3 * std::cos(radians), 1e-6);
  EXPECT_NEAR(slice._12, 0.3 * std::sin(radians), 1e-6);
  // Only the sine and cosine need a tolerance. The other elements are derived from the two just
  // checked and compared exactly, with the translation in the fourth row. At 90 degrees _12 is
  // about 0.3 and _21 about -0.3.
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
  // A copy, since the loop below empties the vector.
  const D3DMATRIX atFrame90 = device.worldMatrices.back();
  for (int turn = 0; turn < 3; ++turn) {
    for (int i = 0; i < 360; ++i) {
      const float before = g_angle;
      device.worldMatrices.clear();
      scene->Render();
      // These are assertions so that a stuck or out-of-range angle ends the test at its first
      // frame instead of failing up to 1080 times.
      ASSERT_NE(g_angle, before);
      ASSERT_GT(g_angle, 0);
      ASSERT_LE(g_angle, 360);
    }
  }
  // 90 + 3 * 360 = 1170 frames in all, which is three whole turns and 90 degrees.
  EXPECT_EQ(g_angle, 90);
  ExpectSameMatrix(device.worldMatrices.back(), atFrame90);
}

}  // namespace
