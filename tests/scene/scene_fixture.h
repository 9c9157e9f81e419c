// A Scene on the recording fake device, with the globals it reads at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/settings.h"
#include "display/display.h"
#include "display/window_proc.h"
#include "scene/scene.h"
#include "tests/support/fake_device.h"

class SceneTest : public testing::Test {
 protected:
  SceneTest() {
    g_pDevice = &device;
    g_settings = Settings{};
    g_settings.fullScreen = false;
    g_sceneFailed = false;
    g_angle = 0;
    std::memset(g_keys, 0, sizeof g_keys);
  }
  ~SceneTest() override { g_pDevice = nullptr; }

  FakeDevice device;
};

// Element by element, exactly, naming the first element that differs.
inline void ExpectSameMatrix(const D3DMATRIX& actual, const D3DMATRIX& expected) {
  float a[16], e[16];
  std::memcpy(a, &actual, sizeof a);
  std::memcpy(e, &expected, sizeof e);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a[i], e[i]) << "element _" << i / 4 + 1 << i % 4 + 1;
  }
}
