// Seeded random scenes, drawn and presented frame after frame in a window and in full
// screen, in several back-buffer formats and at every sample count the program
// offers, once on the reference path (every shortcut off) and once on the ordinary
// one: each presented picture must be the same both ways, and where the ordinary
// path says a picture changed from the one before must hold every pixel that did.
// The device's drawing and presenting may be made faster, but never so that a
// picture comes out otherwise than the plain way of drawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_buffer.h"
#include "tests/platform/soft3d/device_fixture.h"

namespace {

// SplitMix64: the same numbers on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  // From 0 to count - 1.
  uint32_t Below(uint32_t count) { return uint32_t(Next() % count); }
  bool OneIn(uint32_t count) { return Below(count) == 0; }
  // From low to high in 1/16ths, so that the floats are exact.
  float Between(float low, float high) {
    const uint32_t steps = uint32_t((high - low) * 16);
    return low + float(Below(steps + 1)) / 16;
  }
  D3DCOLOR Colour() { return D3DCOLOR(Next()); }

 private:
  uint64_t state_;
};

struct Case {
  const char* name;
  bool windowed;
  D3DFORMAT format;
  UINT width, height;
  int samples;
  D3DFORMAT depth;
  uint64_t seed;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Windows of odd sizes whose rows end inside a tile, and the program's own sizes;
// sample counts that are no power of two too.
const Case kCases[] = {
    {"window_x8r8g8b8_0", true, D3DFMT_X8R8G8B8, 150, 90, 0, D3DFMT_D24X8, 1},
    {"window_x8r8g8b8_2", true, D3DFMT_X8R8G8B8, 150, 90, 2, D3DFMT_D24X8, 2},
    {"window_x8r8g8b8_4", true, D3DFMT_X8R8G8B8, 150, 90, 4, D3DFMT_D16, 3},
    {"window_x8r8g8b8_8", true, D3DFMT_X8R8G8B8, 150, 90, 8, D3DFMT_D24X8, 4},
    {"window_x8r8g8b8_16", true, D3DFMT_X8R8G8B8, 150, 90, 16, D3DFMT_D32, 5},
    {"window_a8r8g8b8_4", true, D3DFMT_A8R8G8B8, 70, 130, 4, D3DFMT_D24X8, 6},
    {"window_r5g6b5_0", true, D3DFMT_R5G6B5, 150, 90, 0, D3DFMT_D16, 7},
    {"window_r5g6b5_2", true, D3DFMT_R5G6B5, 150, 90, 2, D3DFMT_D24X8, 8},
    {"window_r5g6b5_4", true, D3DFMT_R5G6B5, 150, 90, 4, D3DFMT_D16, 9},
    {"window_r5g6b5_8", true, D3DFMT_R5G6B5, 150, 90, 8, D3DFMT_D16, 10},
    {"window_r5g6b5_16", true, D3DFMT_R5G6B5, 150, 90, 16, D3DFMT_D16, 11},
    {"window_x1r5g5b5_4", true, D3DFMT_X1R5G5B5, 100, 64, 4, D3DFMT_D16, 12},
    {"window_x8r8g8b8_3", true, D3DFMT_X8R8G8B8, 90, 70, 3, D3DFMT_D24X8, 27},
    {"window_x8r8g8b8_6", true, D3DFMT_X8R8G8B8, 90, 70, 6, D3DFMT_D16, 28},
    {"window_r5g6b5_7", true, D3DFMT_R5G6B5, 90, 70, 7, D3DFMT_D16, 29},
    {"window_x8r8g8b8_13", true, D3DFMT_X8R8G8B8, 90, 70, 13, D3DFMT_D24X8, 30},
    {"window_no_depth_4", true, D3DFMT_X8R8G8B8, 130, 70, 4, D3DFMT_UNKNOWN, 13},
    {"window_x8r8g8b8_800_0", true, D3DFMT_X8R8G8B8, 800, 600, 0, D3DFMT_D24X8, 14},
    {"window_x8r8g8b8_800_4", true, D3DFMT_X8R8G8B8, 800, 600, 4, D3DFMT_D24X8, 15},
    {"full_x8r8g8b8_0", false, D3DFMT_X8R8G8B8, 640, 480, 0, D3DFMT_D24X8, 16},
    {"full_x8r8g8b8_2", false, D3DFMT_X8R8G8B8, 640, 480, 2, D3DFMT_D24X8, 17},
    {"full_x8r8g8b8_4", false, D3DFMT_X8R8G8B8, 800, 600, 4, D3DFMT_D24X8, 18},
    {"full_x8r8g8b8_8", false, D3DFMT_X8R8G8B8, 640, 480, 8, D3DFMT_D16, 19},
    {"full_x8r8g8b8_16", false, D3DFMT_X8R8G8B8, 640, 480, 16, D3DFMT_D24X8, 20},
    {"full_r5g6b5_0", false, D3DFMT_R5G6B5, 800, 600, 0, D3DFMT_D16, 21},
    {"full_r5g6b5_2", false, D3DFMT_R5G6B5, 640, 480, 2, D3DFMT_D16, 22},
    {"full_r5g6b5_4", false, D3DFMT_R5G6B5, 640, 480, 4, D3DFMT_D16, 23},
    {"full_r5g6b5_8", false, D3DFMT_R5G6B5, 640, 480, 8, D3DFMT_D24X8, 24},
    {"full_r5g6b5_16", false, D3DFMT_R5G6B5, 640, 480, 16, D3DFMT_D16, 25},
    {"full_r8g8b8_4", false, D3DFMT_R8G8B8, 640, 480, 4, D3DFMT_D24X8, 26},
};

// What drew a frame, call by call: to name the call behind a pixel that differs.
struct Call {
  std::string what;
  // The pixels it may reach, [left, right) x [top, bottom).
  float left, top, right, bottom;
};

// One way of drawing a case: each picture shown, and the frame that showed it.
struct Drawn {
  std::vector<fake_screen::ShownPicture> shown;
  std::vector<int> frameOf;
  std::vector<std::vector<Call>> frames;
};

class RandomScenes : public DeviceTest, public ::testing::WithParamInterface<Case> {
 protected:
  void CreateCaseDevice(const Case& c) {
    const screen::Format desktop = c.format == D3DFMT_R5G6B5     ? screen::Format::R5G6B5
                                   : c.format == D3DFMT_X1R5G5B5 ? screen::Format::X1R5G5B5
                                                                 : screen::Format::X8R8G8B8;
    // A window shows the desktop's format; full screen is offered at the desktop's size.
    fake_screen::Reset(c.windowed ? 1024 : c.width, c.windowed ? 768 : c.height, desktop);
    window_ = fake_screen::AddWindow(c.width, c.height);
    D3DPRESENT_PARAMETERS parameters =
        c.windowed ? WindowedParameters(window_, c.width, c.height, c.depth)
                   : FullScreenParameters(window_, c.width, c.height, c.format);
    parameters.BackBufferFormat = c.format;
    parameters.EnableAutoDepthStencil = c.depth != D3DFMT_UNKNOWN;
    parameters.AutoDepthStencilFormat = c.depth;
    parameters.MultiSampleType = D3DMULTISAMPLE_TYPE(c.samples);
    if (c.samples) parameters.Flags = 0;
    CreateDevice(parameters);
  }

  // Sets random states and says which.
  std::string RandomStates(Random& random, const Case& c) {
    const struct {
      D3DRENDERSTATETYPE state;
      const char* name;
      DWORD value;
    } states[] = {
        {D3DRS_ZENABLE, "z", c.depth != D3DFMT_UNKNOWN && !random.OneIn(4)},
        {D3DRS_ZFUNC, "zfunc", 1 + random.Below(8)},
        {D3DRS_ZWRITEENABLE, "zwrite", !random.OneIn(4)},
        {D3DRS_FILLMODE, "fill", random.OneIn(2) ? DWORD(D3DFILL_SOLID) : 1 + random.Below(3)},
        {D3DRS_CULLMODE, "cull", 1 + random.Below(3)},
        {D3DRS_SHADEMODE, "shade", 1 + random.Below(2)},
        {D3DRS_LASTPIXEL, "lastpixel", random.OneIn(2)},
        {D3DRS_LIGHTING, "lighting", FALSE},
        {D3DRS_MULTISAMPLEANTIALIAS, "antialias", !random.OneIn(4)},
        {D3DRS_MULTISAMPLEMASK, "mask", random.OneIn(4) ? DWORD(random.Next()) : 0xffffffff},
    };
    std::ostringstream said;
    for (const auto& s : states) {
      device_->SetRenderState(s.state, s.value);
      said << ' ' << s.name << '=' << std::hex << s.value << std::dec;
    }
    return said.str();
  }

  // Primitives of a random type near a random place: small mostly, now and then
  // reaching past the target's edges.
  Call RandomDraw(Random& random, Random& colours, const Case& c) {
    const D3DPRIMITIVETYPE type = D3DPRIMITIVETYPE(1 + random.Below(6));
    const UINT count = 1 + random.Below(6);
    UINT vertices = count;
    if (type == D3DPT_LINELIST) vertices = 2 * count;
    if (type == D3DPT_LINESTRIP) vertices = count + 1;
    if (type == D3DPT_TRIANGLELIST) vertices = 3 * count;
    if (type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) vertices = count + 2;
    const float w = float(c.width), h = float(c.height);
    const float reach = random.OneIn(5) ? w : 40;
    const float centreX = random.Between(-20, w + 20), centreY = random.Between(-20, h + 20);
    const bool oneColour = random.OneIn(3), oneDepth = random.OneIn(2);
    const D3DCOLOR colour = colours.Colour();
    const float depth = random.Between(0, 1);
    std::vector<ScreenVertex> points(vertices);
    for (ScreenVertex& v : points) {
      v.x = centreX + random.Between(-reach, reach);
      v.y = centreY + random.Between(-reach, reach);
      v.z = oneDepth ? depth : random.Between(0, 1);
      v.rhw = 1;
      v.colour = oneColour ? colour : colours.Colour();
    }
    Draw(type, count, points);
    Call call{"DrawPrimitiveUP type " + std::to_string(type) + " of " + std::to_string(count),
              w, h, 0, 0};
    for (const ScreenVertex& v : points) {
      call.left = std::min(call.left, v.x - 1);
      call.top = std::min(call.top, v.y - 1);
      call.right = std::max(call.right, v.x + 2);
      call.bottom = std::max(call.bottom, v.y + 2);
    }
    return call;
  }

  Call RandomClear(Random& random, Random& colours, const Case& c) {
    const DWORD flags = D3DCLEAR_TARGET | (c.depth != D3DFMT_UNKNOWN ? D3DCLEAR_ZBUFFER : 0);
    const D3DCOLOR colour = random.OneIn(2) ? 0 : colours.Colour();
    const float depth = random.OneIn(2) ? 1 : random.Between(0, 1);
    if (random.OneIn(4)) {
      D3DRECT rects[2];
      for (D3DRECT& r : rects) {
        r.x1 = LONG(random.Below(c.width));
        r.y1 = LONG(random.Below(c.height));
        r.x2 = r.x1 + LONG(random.Below(c.width / 2));
        r.y2 = r.y1 + LONG(random.Below(c.height / 2));
      }
      EXPECT_EQ(device_->Clear(1 + random.Below(2), rects, flags, colour, depth, 0), D3D_OK);
      return {"Clear of rectangles", 0, 0, float(c.width), float(c.height)};
    }
    EXPECT_EQ(device_->Clear(0, nullptr, flags, colour, depth, 0), D3D_OK);
    return {"Clear", 0, 0, float(c.width), float(c.height)};
  }

  // A lockable back buffer read, and a few of its pixels written through the lock.
  void LockAndWrite(Random& random, const Case& c) {
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    const UINT bytes = soft3d::BytesPerPixel(c.format);
    for (int i = 0; i < 8; ++i) {
      auto* pixel = static_cast<uint8_t*>(locked.pBits) + random.Below(c.height) * locked.Pitch +
                    random.Below(c.width) * bytes;
      for (UINT b = 0; b < bytes; ++b) pixel[b] = uint8_t(random.Next());
    }
    surface->UnlockRect();
    surface->Release();
  }

  // Frames that clear or not, draw, and present once or more. Some repeat the frame
  // before exactly, so that nothing changes; some draw its shapes again in other
  // colours, so that only colours change.
  // Draws the case's frames on the reference path or the ordinary one.
  Drawn DrawFrames(const Case& c, bool reference) {
    soft3d::SetReferencePath(reference);
    CreateCaseDevice(c);
    soft3d::SetReferencePath(false);
    Drawn drawn;
    if (!device_) return drawn;
    Random random(c.seed);
    uint64_t shapeSeed = random.Next(), colourSeed = random.Next();
    for (int frame = 0; frame < 12; ++frame) {
      const uint32_t next = random.Below(3);
      if (next == 0) {
        shapeSeed = random.Next();
        colourSeed = random.Next();
      } else if (next == 1) {
        colourSeed = random.Next();
      }
      Random scene(shapeSeed), colours(colourSeed);
      std::vector<Call>& calls = drawn.frames.emplace_back();
      if (!scene.OneIn(5)) calls.push_back(RandomClear(scene, colours, c));
      const uint32_t draws = 1 + scene.Below(8);
      for (uint32_t i = 0; i < draws; ++i) {
        const std::string states = RandomStates(scene, c);
        calls.push_back(RandomDraw(scene, colours, c));
        calls.back().what += ", states" + states;
      }
      if (c.samples == 0 && scene.OneIn(4)) {
        LockAndWrite(scene, c);
        calls.push_back({"a lock writing 8 pixels", 0, 0, float(c.width), float(c.height)});
      }
      const int presents = 1 + int(random.Below(2));
      for (int p = 0; p < presents; ++p) {
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        drawn.frameOf.push_back(frame);
      }
    }
    drawn.shown = fake_screen::Shown();
    EXPECT_EQ(device_->Release(), 0u);
    device_ = nullptr;
    return drawn;
  }
};

// The last call of the frame that may have drawn pixel (x, y).
std::string CallAt(const std::vector<Call>& calls, uint32_t x, uint32_t y) {
  for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
    if (float(x) >= call->left && float(x) < call->right && float(y) >= call->top &&
        float(y) < call->bottom) {
      return "call " + std::to_string(calls.rend() - call) + " of " +
             std::to_string(calls.size()) + ": " + call->what;
    }
  }
  return "none of the frame's " + std::to_string(calls.size()) + " calls";
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", value);
  return text;
}

TEST_P(RandomScenes, PicturesAreTheReferencePathsAndTellTheirChanges) {
  const Case& c = GetParam();
  const Drawn reference = DrawFrames(c, true);
  const Drawn drawn = DrawFrames(c, false);
  ASSERT_EQ(drawn.shown.size(), reference.shown.size());
  ASSERT_FALSE(drawn.shown.empty());
  for (size_t i = 0; i < drawn.shown.size(); ++i) {
    const fake_screen::ShownPicture& got = drawn.shown[i];
    const fake_screen::ShownPicture& want = reference.shown[i];
    const int frame = drawn.frameOf[i];
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // The first pixel that differs says where to look; the rest follow from it.
    for (size_t p = 0; p < got.pixels.size(); ++p) {
      if (got.pixels[p] == want.pixels[p]) continue;
      const uint32_t x = uint32_t(p % got.width), y = uint32_t(p / got.width);
      FAIL() << c.name << " (seed " << c.seed << "), picture " << i << " of frame " << frame
             << ": pixel (" << x << ", " << y << ") is " << Hex(got.pixels[p])
             << ", on the reference path " << Hex(want.pixels[p]) << "; last drawn by "
             << CallAt(drawn.frames[size_t(frame)], x, y);
    }

    // Where it says it changed holds every pixel that differs from the picture it
    // says it follows.
    EXPECT_LE(got.changes.size(), screen::kMostChanges) << "picture " << i;
    if (got.previous == 0) continue;
    const auto before = std::find_if(drawn.shown.begin(), drawn.shown.begin() + long(i),
                                     [&](const auto& shown) { return shown.number == got.previous; });
    ASSERT_NE(before, drawn.shown.begin() + long(i)) << "picture " << i << " follows none shown";
    for (size_t p = 0; p < got.pixels.size(); ++p) {
      if (got.pixels[p] == before->pixels[p]) continue;
      const uint32_t x = uint32_t(p % got.width), y = uint32_t(p / got.width);
      const bool told = std::any_of(got.changes.begin(), got.changes.end(), [&](const auto& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      });
      ASSERT_TRUE(told) << c.name << " (seed " << c.seed << "), picture " << i << " of frame "
                        << frame << ": pixel (" << x << ", " << y << ") changed from "
                        << Hex(before->pixels[p]) << " to " << Hex(got.pixels[p])
                        << " outside the changes it tells; last drawn by "
                        << CallAt(drawn.frames[size_t(frame)], x, y);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RandomScenes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
