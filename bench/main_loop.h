// The main loop's passes, as WinMain runs them: drain the message queue, and when it
// is empty and the program is active, draw and present one frame with Scene::Render;
// and its end.
#pragma once

#include "display/display.h"
#include "display/window_proc.h"
#include "platform/win32.h"
#include "scene/scene.h"

// Runs the passes until `frames` frames are drawn; false when the program would
// have ended first.
inline bool DrawFrames(long frames) {
  MSG message = {};
  for (long drawn = 0; drawn < frames;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    if (g_active) {
      g_pScene->Render();
      ++drawn;
    }
  }
  return true;
}

// Ends the display as WinMain does: the Scene's buffers belong to the device, so the
// Scene goes first.
inline void TearDownDisplay() {
  delete g_pScene;
  g_pScene = nullptr;
  DestroyDisplay();
}
