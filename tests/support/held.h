// What the platform layer holds, counted through the seams, to show that a run leaves
// nothing behind:
//   EXPECT_EQ(HeldByLayer(), Held{});
// Tests of the device alone, without the windowing layer, use HeldByDevice.
#pragma once

#include <ostream>

#include "platform/seams/testing.h"

struct Held {
  int windows = 0;
  int classes = 0;
  int direct3DObjects = 0;
  int devices = 0;
  int vertexBuffers = 0;
  int surfaces = 0;

  bool operator==(const Held& other) const {
    return windows == other.windows && classes == other.classes &&
           direct3DObjects == other.direct3DObjects && devices == other.devices &&
           vertexBuffers == other.vertexBuffers && surfaces == other.surfaces;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Held& held) {
  return out << held.windows << " windows, " << held.classes << " classes, "
             << held.direct3DObjects << " Direct3D objects, " << held.devices << " devices, "
             << held.vertexBuffers << " vertex buffers, " << held.surfaces << " surfaces";
}

// The device's objects; the window counts stay 0.
inline Held HeldByDevice() {
  Held held;
  held.direct3DObjects = seams::LiveDirect3DObjects();
  held.devices = seams::LiveDevices();
  held.vertexBuffers = seams::LiveVertexBuffers();
  held.surfaces = seams::LiveSurfaces();
  return held;
}

// The device's objects and the windowing layer's windows and classes.
inline Held HeldByLayer() {
  Held held = HeldByDevice();
  held.windows = seams::LiveWindows();
  held.classes = seams::RegisteredClasses();
  return held;
}
