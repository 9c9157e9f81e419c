// The cost of one headless frame of the demonstration on the software device:
// clearing colour and depth and the frame's seven draws, without presenting,
// against memset of the same colour and depth bytes, measured in the same run.
// The target is at most 1.5 times the memset. Also counts what a frame allocates,
// which should be nothing.
//
// The vertices and world matrices are the scene's own, written out here until the
// benchmark draws through the Scene itself.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/d3d8.h"
#include "tests/platform/soft3d/fake_screen.h"

namespace {

uint64_t g_allocations = 0;

struct Vertex {
  float x, y, z;
  D3DCOLOR diffuse;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

const Vertex kZigzag[8] = {{0, 0, 0, 0x00ffffff},   {50, 100, 0, 0x00ff0000},
                           {100, 0, 0, 0x0000ff00}, {150, 100, 0, 0x000000ff},
                           {200, 0, 0, 0x0000ffff}, {250, 100, 0, 0x00ff00ff},
                           {300, 0, 0, 0x00ffff00}, {350, 100, 0, 0x00ffffff}};

// The fan's rim turns a point at radius 90 by 30 degrees at a time, in single precision.
std::vector<Vertex> Fan() {
  const D3DCOLOR colours[11] = {0x00ffffff, 0x00ff0000, 0x0000ff00, 0x000000ff,
                                0x0000ffff, 0x00ff00ff, 0x00ffff00, 0x00808080,
                                0x00008080, 0x00800080, 0x00808000};
  std::vector<Vertex> fan{{0, 0, 0, colours[0]}};
  const float step = 30 * 0.017453292f, c = std::cos(step), s = std::sin(step);
  float x = 90, y = 0;
  for (int k = 1; k <= 10; ++k) {
    fan.push_back({x, y, 0, colours[k]});
    const float turnedX = x * c - y * s, turnedY = y * c + x * s;
    x = turnedX;
    y = turnedY;
  }
  return fan;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

D3DMATRIX Translation(float x, float y) {
  D3DMATRIX m = Identity();
  m._41 = x;
  m._42 = y;
  return m;
}

IDirect3DVertexBuffer8* Buffer(IDirect3DDevice8* device, const Vertex* vertices, UINT count) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  BYTE* data = nullptr;
  if (FAILED(
          device->CreateVertexBuffer(count * sizeof(Vertex), 0, kFvf, D3DPOOL_DEFAULT, &buffer)) ||
      FAILED(buffer->Lock(0, count * sizeof(Vertex), &data, 0))) {
    std::fprintf(stderr, "cannot make a vertex buffer\n");
    std::exit(1);
  }
  std::memcpy(data, vertices, count * sizeof(Vertex));
  buffer->Unlock();
  return buffer;
}

class DemoFrame {
 public:
  DemoFrame(IDirect3D8* d3d, UINT width, UINT height) {
    const HWND window = fake_screen::AddWindow(width, height);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_))) {
      std::fprintf(stderr, "cannot make a %u x %u device\n", width, height);
      std::exit(1);
    }
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    D3DMATRIX projection{};
    projection._11 = 1.0f / 400;
    projection._22 = 1.0f / 300;
    projection._33 = 0.5f;
    projection._41 = -1;
    projection._42 = -1;
    projection._43 = 0.5f;
    projection._44 = 1;
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    const D3DMATRIX identity = Identity();
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_WORLD, &identity);
    zigzag_ = Buffer(device_, kZigzag, 8);
    const std::vector<Vertex> fan = Fan();
    fan_ = Buffer(device_, fan.data(), UINT(fan.size()));
  }
  ~DemoFrame() {
    zigzag_->Release();
    fan_->Release();
    device_->Release();
  }

  void Render() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    struct Draw {
      IDirect3DVertexBuffer8* buffer;
      float x, y;
      D3DPRIMITIVETYPE type;
      UINT count;
    };
    const Draw draws[] = {
        {zigzag_, 50, 450, D3DPT_POINTLIST, 8},      {zigzag_, 50, 250, D3DPT_LINELIST, 4},
        {zigzag_, 50, 50, D3DPT_LINESTRIP, 7},       {zigzag_, 450, 450, D3DPT_TRIANGLELIST, 2},
        {zigzag_, 450, 250, D3DPT_TRIANGLESTRIP, 6}, {fan_, 600, 100, D3DPT_TRIANGLEFAN, 9}};
    for (const Draw& draw : draws) {
      const D3DMATRIX world = Translation(draw.x, draw.y);
      device_->SetTransform(D3DTS_WORLD, &world);
      device_->SetStreamSource(0, draw.buffer, sizeof(Vertex));
      device_->SetVertexShader(kFvf);
      device_->DrawPrimitive(draw.type, 0, draw.count);
    }
    angle_ += 1;
    const float r = angle_ * 0.017453292f, c = std::cos(r), s = std::sin(r);
    D3DMATRIX slice = Identity();
    slice._11 = 0.3f * c;
    slice._12 = 0.3f * s;
    slice._21 = -0.3f * s;
    slice._22 = 0.3f * c;
    slice._33 = 0.3f;
    slice._41 = 750;
    slice._42 = 50;
    device_->SetTransform(D3DTS_WORLD, &slice);
    device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    device_->EndScene();
  }

 private:
  IDirect3DDevice8* device_ = nullptr;
  IDirect3DVertexBuffer8* zigzag_ = nullptr;
  IDirect3DVertexBuffer8* fan_ = nullptr;
  float angle_ = 0;
};

// Keeps the compiler from dropping stores nobody reads.
void Escape(void* memory) { __asm__ __volatile__("" : : "r"(memory) : "memory"); }

// The least mean time of one call over batches of calls, in microseconds, for each
// of two kinds of work run in turns, so that whatever else the machine does weighs
// on both alike.
template <class First, class Second>
void BestOfBatches(First&& first, Second&& second, double* firstBest, double* secondBest) {
  constexpr int kBatches = 30, kCallsPerBatch = 40;
  const auto time = [](auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < kCallsPerBatch; ++call) work();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / kCallsPerBatch;
  };
  *firstBest = *secondBest = 1e300;
  for (int batch = 0; batch < kBatches; ++batch) {
    *firstBest = std::min(*firstBest, time(first));
    *secondBest = std::min(*secondBest, time(second));
  }
}

bool Measure(IDirect3D8* d3d, UINT width, UINT height) {
  DemoFrame frame(d3d, width, height);
  const size_t bytes = size_t(width) * height * 4;
  std::unique_ptr<uint8_t[]> colour(new uint8_t[bytes]), depth(new uint8_t[bytes]);
  for (int i = 0; i < 20; ++i) frame.Render();  // warm the caches

  const uint64_t allocationsBefore = g_allocations;
  for (int i = 0; i < 100; ++i) frame.Render();
  const uint64_t allocations = g_allocations - allocationsBefore;

  double device = 0, memset = 0;
  BestOfBatches([&] { frame.Render(); },
                [&] {
                  std::memset(colour.get(), 0, bytes);
                  std::memset(depth.get(), 0xff, bytes);
                  Escape(colour.get());
                  Escape(depth.get());
                },
                &device, &memset);
  const double ratio = device / memset;
  std::printf(
      "%4u x %4u: frame %8.1f us, memset %8.1f us, ratio %.2f (target 1.50), "
      "allocations in 100 frames: %llu\n",
      width, height, device, memset, ratio, static_cast<unsigned long long>(allocations));
  return ratio <= 1.5 && allocations == 0;
}

}  // namespace

void* operator new(size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

int main() {
  fake_screen::Reset(2560, 1440);
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (!d3d) return 1;
  const bool small = Measure(d3d, 800, 600);
  const bool large = Measure(d3d, 1920, 1080);
  d3d->Release();
  return small && large ? 0 : 1;
}
