// What the device told the seams: how many of its objects are alive, what devices it
// was asked for, and a copy of the last picture it presented.
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/seams/testing.h"

namespace seams {
namespace {

std::array<int, 4> g_live{};

struct PresentedFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t number = 0;  // of the picture kept; 0 for none or none known
  std::unique_ptr<uint32_t[]> pixels;
};
PresentedFrame g_presented;
uint64_t g_presentCount = 0;
std::vector<CreateDeviceCall> g_createDeviceCalls;

}  // namespace

void CountCreated(Kind kind) { ++g_live[size_t(kind)]; }
void CountDestroyed(Kind kind) { --g_live[size_t(kind)]; }

void RecordCreateDevice(HWND focusWindow, DWORD behaviour,
                        const D3DPRESENT_PARAMETERS& parameters) {
  g_createDeviceCalls.push_back({focusWindow, behaviour, parameters});
}

// The copy's memory is reused while the size stays, and a picture whose changes are
// against the one kept copies only them.
void RecordPresented(const screen::Picture& picture) {
  ++g_presentCount;
  const uint32_t width = picture.width, height = picture.height;
  if (width != g_presented.width || height != g_presented.height) {
    g_presented.pixels.reset(new (std::nothrow) uint32_t[size_t(width) * height]);
    // Without memory the seam has nothing to show; the presentation itself went on.
    g_presented.width = g_presented.pixels ? width : 0;
    g_presented.height = g_presented.pixels ? height : 0;
    g_presented.number = 0;
  }
  const bool changesOnly = g_presented.number != 0 && g_presented.number == picture.previous;
  const screen::Rect whole{0, 0, g_presented.width, g_presented.height};
  const uint32_t count = changesOnly ? picture.changeCount : 1;
  for (uint32_t i = 0; i < count; ++i) {
    const screen::Rect& rect = changesOnly ? picture.changes[i] : whole;
    for (uint32_t y = rect.top; y < rect.bottom; ++y) {
      std::memcpy(&g_presented.pixels[size_t(y) * width + rect.left],
                  picture.pixels + size_t(y) * picture.pitch + rect.left,
                  (rect.right - rect.left) * sizeof(uint32_t));
    }
  }
  g_presented.number = g_presented.pixels ? picture.number : 0;
}

int LiveDirect3DObjects() { return g_live[size_t(Kind::Direct3D)]; }
int LiveDevices() { return g_live[size_t(Kind::Device)]; }
int LiveVertexBuffers() { return g_live[size_t(Kind::VertexBuffer)]; }
// The surfaces the application made; a device's own back buffers live and die with it.
int LiveSurfaces() { return g_live[size_t(Kind::ImageSurface)]; }

bool LastPresentedFrame(Frame* frame) {
  if (!g_presented.pixels) return false;
  frame->width = g_presented.width;
  frame->height = g_presented.height;
  const uint32_t* pixels = g_presented.pixels.get();
  frame->pixels.assign(pixels, pixels + size_t(frame->width) * frame->height);
  return true;
}

uint64_t PresentCount() { return g_presentCount; }

void ForgetPresented() { g_presented = PresentedFrame(); }

const std::vector<CreateDeviceCall>& CreateDeviceCalls() { return g_createDeviceCalls; }

}  // namespace seams
