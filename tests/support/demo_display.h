// The display as the program builds it, window, real device and Scene, on whichever
// SDL video driver the test runs with; torn down again at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/settings.h"
#include "display/display.h"
#include "display/window_proc.h"
#include "platform/seams/testing.h"
#include "scene/scene.h"

class DemoDisplay {
 public:
  // A window with a client area of width x height, or full screen at that size, in
  // 32-bit colour; the globals the Scene reads start as they do in the program.
  explicit DemoDisplay(bool fullScreen, int32_t width = 800, int32_t height = 600) {
    g_settings = Settings{};
    g_sceneFailed = false;
    g_angle = 0;
    std::memset(g_keys, 0, sizeof g_keys);
    g_hInstance = GetModuleHandleA(nullptr);
    built_ = CreateDisplay("Quorvane", width, height, 32, fullScreen);
  }
  ~DemoDisplay() {
    delete g_pScene;
    g_pScene = nullptr;
    DestroyDisplay();
  }
  DemoDisplay(const DemoDisplay&) = delete;
  DemoDisplay& operator=(const DemoDisplay&) = delete;

  bool Built() const { return built_; }

  // Renders `count` frames and returns the last one presented.
  seams::Frame Render(int count = 1) {
    for (int i = 0; i < count; ++i) g_pScene->Render();
    seams::Frame frame;
    EXPECT_TRUE(seams::LastPresentedFrame(&frame));
    return frame;
  }

 private:
  bool built_ = false;
};
