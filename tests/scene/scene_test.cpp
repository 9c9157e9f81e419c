/*
 * Checks Scene against a fake device that records its calls, keeps the vertex buffers it hands out
 * and can be told to fail a chosen call. Construction does the work under test, so a forced
 * failure or the full-screen setting is put in place before make_unique<Scene>. The tests then
 * compare the calls, vertices, matrices and states the constructor left. Those that delete the
 * Scene look at the fakes afterwards, which the device still holds, to see what the destructor
 * gave back.
 */
#include <cstring>
#include <string>
#include <vector>

#include "platform/seams/testing.h"
#include "scene/colored_vertex.h"
#include "scene/scene_math.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Copies the bits with memcpy, since reading a uint32_t through a float pointer would be undefined
// behaviour. A constant made this way has exactly the given bits, with no decimal rounding in
// between.
float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The inverse of FromBits. Comparing bits is stricter than comparing floats: 0.0f == -0.0f is
// true, but their bits are 0 and 0x80000000.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The 32-bit float nearest 45 * sqrt(3), about 77.942.
const float k45Root3 = FromBits(0x429BE273);

// Eight vertices 50 apart in x, with y alternating between 0 and 100. At 16 bytes each they fill
// the 128-byte buffer that the call lists below expect.
const std::vector<ColoredVertex> kZigzag = {
    {0, 0, 0, 0x00FFFFFF},     {50, 100, 0, 0x00FF0000}, {100, 0, 0, 0x0000FF00},
    {150, 100, 0, 0x000000FF}, {200, 0, 0, 0x0000FFFF},  {250, 100, 0, 0x00FF00FF},
    {300, 0, 0, 0x00FFFF00},   {350, 100, 0, 0x00FFFFFF},
};

// Every 0 here is +0: the rotation must give exact zeros, not tiny values or -0.
const std::vector<ColoredVertex> kFan = {
    {0, 0, 0, 0x00FFFFFF},
    {90, 0, 0, 0x00FF0000},
    {k45Root3, 45, 0, 0x0000FF00},
    {45, k45Root3, 0, 0x000000FF},
    {0, 90, 0, 0x0000FFFF},
    {-45, k45Root3, 0, 0x00FF00FF},
    {-k45Root3, 45, 0, 0x00FFFF00},
    {-90, 0, 0, 0x00808080},
    {-k45Root3, -45, 0, 0x00008080},
    {-45, -k45Root3, 0, 0x00800080},
    {0, -90, 0, 0x00808000},
};

// Field by field, as bit patterns.
void ExpectVertices(const FakeVertexBuffer& buffer, const std::vector<ColoredVertex>& expected) {
  // Guards the reads below, which would run past the buffer if it were short. A failed ASSERT
  // leaves only this helper, so the calling test goes on to its next check.
  ASSERT_EQ(buffer.bytes.size(), expected.size() * sizeof(ColoredVertex));
  for (size_t i = 0; i < expected.size(); ++i) {
    ColoredVertex actual;
    // Copied out rather than cast, because the buffer is plain bytes and holds no ColoredVertex
    // objects to point at.
    std::memcpy(&actual, &buffer.bytes[i * sizeof actual], sizeof actual);
    SCOPED_TRACE(buffer.name + " vertex " + std::to_string(i));
    EXPECT_EQ(Bits(actual.x), Bits(expected[i].x));
    EXPECT_EQ(Bits(actual.y), Bits(expected[i].y));
    EXPECT_EQ(Bits(actual.z), Bits(expected[i].z));
    EXPECT_EQ(actual.diffuse, expected[i].diffuse);
  }
}

TEST_F(SceneTest, FillsBothBuffersWithTheirVerticesBitForBit) {
  auto scene = std::make_unique<Scene>();
  EXPECT_FALSE(g_sceneFailed);
  // Must stop the test on failure, as the next two lines index both buffers. Buffer 0 is the
  // zigzag and buffer 1 the fan, in order of creation.
  ASSERT_EQ(device.buffers.size(), 2u);
  ExpectVertices(*device.buffers[0], kZigzag);
  ExpectVertices(*device.buffers[1], kFan);
}

TEST_F(SceneTest, SetsTheViewThenBuildsTheBuffersAndReleasesThemAtTheEnd) {
  auto scene = std::make_unique<Scene>();
  // The order is part of the check: projection (3), three render states, view (2) and world (256),
  // then create, lock and unlock for one buffer before the next is begun. The sizes are 8 * 16 =
  // 128 and 11 * 16 = 176 bytes.
  EXPECT_EQ(device.calls, (std::vector<std::string>{
                              "SetTransform(3)",
                              "SetRenderState(22, 1)",
                              "SetRenderState(7, 1)",
                              "SetRenderState(23, 2)",
                              "SetTransform(2)",
                              "SetTransform(256)",
                              "CreateVertexBuffer(128, 0, 66, 0)",
                              "buffer0.Lock(0, 128, 0)",
                              "buffer0.Unlock()",
                              "CreateVertexBuffer(176, 0, 66, 0)",
                              "buffer1.Lock(0, 176, 0)",
                              "buffer1.Unlock()",
                          }));
  // Drops the constructor's calls, so that the list compared next holds the destructor's alone.
  device.calls.clear();
  scene.reset();
  EXPECT_EQ(device.calls, (std::vector<std::string>{"buffer0.Release()", "buffer1.Release()"}));
  for (const auto& buffer : device.buffers) EXPECT_EQ(buffer->references, 0u) << buffer->name;
}

TEST_F(SceneTest, LeavesTheCanvasProjectionAndItsStatesOnTheDevice) {
  auto scene = std::make_unique<Scene>();

  // Maps x from 0..800 and y from 0..600 to -1..1, and z from -1..1 to 0..1. With the translation
  // in the fourth row, x = 800 gives 800 / 400 - 1 = 1, y = 300 gives 300 / 300 - 1 = 0, and z = 0
  // gives 0.5.
  D3DMATRIX projection = {};
  projection._11 = 1.0f / 400;
  projection._22 = 1.0f / 300;
  projection._33 = 0.5f;
  projection._41 = -1;
  projection._42 = -1;
  projection._43 = 0.5f;
  projection._44 = 1;
  ExpectSameMatrix(device.transforms.at(D3DTS_PROJECTION), projection);
  ExpectSameMatrix(device.transforms.at(D3DTS_VIEW), IdentityMatrix());
  ExpectSameMatrix(device.transforms.at(D3DTS_WORLD), IdentityMatrix());
  EXPECT_EQ(device.renderStates, (std::map<D3DRENDERSTATETYPE, DWORD>{
                                     {D3DRS_ZENABLE, D3DZB_TRUE},
                                     {D3DRS_CULLMODE, D3DCULL_NONE},
                                     {D3DRS_ZFUNC, D3DCMP_LESS},
                                 }));

  // A resize sets the very same projection again.
  device.transforms.clear();
  // The transforms were emptied just before, so the matrix found below can only come from this
  // call and not from the constructor.
  scene->SetProjection();
  EXPECT_EQ(device.calls.back(), "SetTransform(3)");
  ExpectSameMatrix(device.transforms.at(D3DTS_PROJECTION), projection);
}

struct GeometryFailure {
  const char* operation;
  // Counted from 1 among calls of the same operation: Lock with 2 is the lock of the second
  // buffer, whatever other calls come between.
  int nth;
  const char* failingCall;
  // A failed creation adds no buffer, but a failed lock leaves its buffer to be released. So the
  // second creation failing gives 1, and the second lock failing gives 2.
  size_t buffersMade;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failure messages then show the failing call instead of raw bytes.
void PrintTo(const GeometryFailure& failure, std::ostream* out) { *out << failure.failingCall; }

class SceneGeometryFailure : public SceneTest,
                             public testing::WithParamInterface<GeometryFailure> {};

TEST_P(SceneGeometryFailure, FailsTheSceneAndReleasesWhatWasMade) {
  const GeometryFailure& failure = GetParam();
  device.FailNthCall(failure.operation, failure.nth);
  auto scene = std::make_unique<Scene>();

  EXPECT_TRUE(g_sceneFailed);
  // Nothing more is tried after the failing call.
  EXPECT_EQ(device.calls.back(), failure.failingCall);
  ASSERT_EQ(device.buffers.size(), failure.buffersMade);
  // The failing call was the last one recorded, so buffers already made are still held here. It is
  // the destructor that has to release them, whether none, one or two exist.
  scene.reset();
  for (const auto& buffer : device.buffers) {
    EXPECT_EQ(buffer->references, 0u) << buffer->name;
    EXPECT_FALSE(buffer->locked) << buffer->name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, SceneGeometryFailure,
    testing::Values(
        GeometryFailure{"CreateVertexBuffer", 1, "CreateVertexBuffer(128, 0, 66, 0)", 0},
        GeometryFailure{"Lock", 1, "buffer0.Lock(0, 128, 0)", 1},
        GeometryFailure{"CreateVertexBuffer", 2, "CreateVertexBuffer(176, 0, 66, 0)", 1},
        GeometryFailure{"Lock", 2, "buffer1.Lock(0, 176, 0)", 2}),
    [](const testing::TestParamInfo<GeometryFailure>& info) {
      // The number keeps the names unique, which GoogleTest requires, since each operation appears
      // twice: Lock1 and Lock2.
      return std::string(info.param.operation) + std::to_string(info.param.nth);
    });

// The cursor's counter while the Scene lives and after it is deleted.
struct CursorCase {
  const char* name;
  bool fullScreen;
  const char* failingCall;  // none: the geometry is built
  int hiddenWhileAlive;     // how far the counter is below its start
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

class SceneCursor : public SceneTest, public testing::WithParamInterface<CursorCase> {};

// Hiding and showing must balance even when the geometry fails: in that case the counter still
// goes down by 1 and comes back on deletion.
TEST_P(SceneCursor, IsHiddenOnlyInFullScreenAndShownAgainWhenTheSceneGoes) {
  g_settings.fullScreen = GetParam().fullScreen;
  if (GetParam().failingCall != nullptr) device.FailNthCall(GetParam().failingCall, 1);
  // Read before the Scene exists, and everything is compared relative to it, so the test does not
  // depend on the counter starting at a certain value.
  const int start = seams::CursorCounter();
  auto scene = std::make_unique<Scene>();
  EXPECT_EQ(g_sceneFailed, GetParam().failingCall != nullptr);
  EXPECT_EQ(seams::CursorCounter(), start - GetParam().hiddenWhileAlive);
  scene.reset();
  EXPECT_EQ(seams::CursorCounter(), start);
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneCursor,
                         testing::Values(CursorCase{"Windowed", false, nullptr, 0},
                                         CursorCase{"FullScreen", true, nullptr, 1},
                                         CursorCase{"FailedInFullScreen", true, "Lock", 1}),
                         [](const testing::TestParamInfo<CursorCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
