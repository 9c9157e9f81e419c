// Seeded random scenes, drawn and presented frame after frame in a window and in full
// screen, in several back-buffer formats and at every sample count the program
// offers: each presented picture, its pixels and where it says it changed, must
// hash as recorded in random_scenes.hashes. The device's drawing and presenting may
// be made faster, but never so that a picture comes out otherwise.
//
// After a deliberate change of what the device draws, record the table anew with
//   QUORVANE_RECORD_RANDOM_SCENES=1 soft3d_tests --gtest_filter='*RandomScenes*'
// and say in the commit why the pictures changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soft3d/formats.h"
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

// FNV-1a over 32-bit words.
class Hash {
 public:
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value_ = (value_ ^ ((word >> (8 * i)) & 0xff)) * 0x100000001b3;
    }
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325;
};

// The pixels and, pixel by pixel, whether a change rectangle covers them.
uint64_t HashOf(const fake_screen::ShownPicture& picture) {
  Hash hash;
  hash.Add(picture.width);
  hash.Add(picture.height);
  for (const uint32_t pixel : picture.pixels) hash.Add(pixel);
  std::vector<bool> covered(picture.pixels.size());
  for (const screen::Rect& r : picture.changes) {
    for (uint32_t y = r.top; y < r.bottom; ++y) {
      for (uint32_t x = r.left; x < r.right; ++x) covered[size_t(y) * picture.width + x] = true;
    }
  }
  for (size_t i = 0; i < covered.size(); i += 32) {
    uint32_t word = 0;
    for (size_t j = i; j < std::min(i + 32, covered.size()); ++j) {
      word |= uint32_t(covered[j]) << (j - i);
    }
    hash.Add(word);
  }
  return hash.Value();
}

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

std::string HashFile() { return QUORVANE_RANDOM_SCENE_HASHES; }

// Case name and picture number to hash, as the file records them.
std::map<std::string, uint64_t> ReadHashes() {
  std::map<std::string, uint64_t> hashes;
  std::ifstream in(HashFile());
  std::string key, hex;
  while (in >> key >> hex) hashes[key] = std::stoull(hex, nullptr, 16);
  return hashes;
}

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

  void RandomStates(Random& random, const Case& c) {
    device_->SetRenderState(D3DRS_ZENABLE, c.depth != D3DFMT_UNKNOWN && !random.OneIn(4));
    device_->SetRenderState(D3DRS_ZFUNC, 1 + random.Below(8));
    device_->SetRenderState(D3DRS_ZWRITEENABLE, !random.OneIn(4));
    device_->SetRenderState(D3DRS_FILLMODE,
                            random.OneIn(2) ? DWORD(D3DFILL_SOLID) : 1 + random.Below(3));
    device_->SetRenderState(D3DRS_CULLMODE, 1 + random.Below(3));
    device_->SetRenderState(D3DRS_SHADEMODE, 1 + random.Below(2));
    device_->SetRenderState(D3DRS_LASTPIXEL, random.OneIn(2));
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, !random.OneIn(4));
    device_->SetRenderState(D3DRS_MULTISAMPLEMASK,
                            random.OneIn(4) ? DWORD(random.Next()) : 0xffffffff);
  }

  // Primitives of a random type near a random place: small mostly, now and then
  // reaching past the target's edges.
  void RandomDraw(Random& random, Random& colours, const Case& c) {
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
  }

  void RandomClear(Random& random, Random& colours, const Case& c) {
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
      ASSERT_EQ(device_->Clear(1 + random.Below(2), rects, flags, colour, depth, 0), D3D_OK);
    } else {
      ASSERT_EQ(device_->Clear(0, nullptr, flags, colour, depth, 0), D3D_OK);
    }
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
  void DrawFrames(const Case& c) {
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
      if (!scene.OneIn(5)) RandomClear(scene, colours, c);
      const uint32_t draws = 1 + scene.Below(8);
      for (uint32_t i = 0; i < draws; ++i) {
        RandomStates(scene, c);
        RandomDraw(scene, colours, c);
      }
      if (c.samples == 0 && scene.OneIn(4)) LockAndWrite(scene, c);
      const int presents = 1 + int(random.Below(2));
      for (int p = 0; p < presents; ++p) {
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      }
    }
  }
};

TEST_P(RandomScenes, PicturesHashAsRecorded) {
  const Case& c = GetParam();
  const bool record = std::getenv("QUORVANE_RECORD_RANDOM_SCENES") != nullptr;
  std::map<std::string, uint64_t> hashes = ReadHashes();
  CreateCaseDevice(c);
  ASSERT_NE(device_, nullptr);
  DrawFrames(c);
  const std::vector<fake_screen::ShownPicture>& shown = fake_screen::Shown();
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string key = std::string(c.name) + "/" + std::to_string(i);
    const uint64_t hash = HashOf(shown[i]);
    if (record) {
      hashes[key] = hash;
      continue;
    }
    const auto found = hashes.find(key);
    ASSERT_NE(found, hashes.end()) << key << " is not in " << HashFile();
    // The first picture that differs says where to look; the rest follow from it.
    ASSERT_EQ(hash, found->second) << key << " differs from the recorded picture";
  }
  EXPECT_EQ(hashes.count(std::string(c.name) + "/" + std::to_string(shown.size())), 0u)
      << "fewer pictures than recorded";
  if (record) {
    std::ofstream out(HashFile());
    for (const auto& [key, hash] : hashes) {
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
      out << key << ' ' << hex << '\n';
    }
    GTEST_SKIP() << "recorded in " << HashFile();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RandomScenes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
