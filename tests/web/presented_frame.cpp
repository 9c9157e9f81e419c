// The frame the SDL build presents as its Nth, for the settings in the folder it is
// started in, written as a binary PPM: what the browser's canvas must show for the
// same settings and frame number. Runs the whole program on SDL's dummy driver and
// quits it with Esc once the frame is written.
//   presented_frame N file.ppm
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/seams/testing.h"
#include "platform/win32.h"

namespace {

bool WritePpm(const seams::Frame& frame, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%u %u\n255\n", frame.width, frame.height);
  std::vector<unsigned char> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (uint32_t pixel : frame.pixels) {
    rgb.push_back(static_cast<unsigned char>(pixel >> 16));
    rgb.push_back(static_cast<unsigned char>(pixel >> 8));
    rgb.push_back(static_cast<unsigned char>(pixel));
  }
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fputs("usage: presented_frame N file.ppm\n", stderr);
    return 2;
  }
  const uint64_t wanted = uint64_t(std::atoi(argv[1]));
  const char* path = argv[2];
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  bool written = false;
  // The hook runs with the Nth frame just presented and the next not yet drawn.
  seams::SetIdleHook([&](int) {
    if (written || seams::PresentCount() != wanted) return;
    seams::Frame frame;
    if (!seams::LastPresentedFrame(&frame) || !WritePpm(frame, path)) {
      std::fprintf(stderr, "presented_frame: cannot write frame %llu to %s\n",
                   static_cast<unsigned long long>(wanted), path);
      std::exit(1);
    }
    written = true;
    seams::PressKey(VK_ESCAPE);
  });
  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  if (!written) {
    std::fprintf(stderr, "presented_frame: the program ended before frame %llu\n",
                 static_cast<unsigned long long>(wanted));
  }
  return written && exitCode == 0 ? 0 : 1;
}
