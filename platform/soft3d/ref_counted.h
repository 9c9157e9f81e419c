// Reference counting for the device's objects, as COM does it, with one addition:
// the count knows how many of its references other objects of ours hold (a device
// holds its Direct3D object, a bound stream holds its buffer). The application
// cannot release those, so a Release beyond its own references is misuse that is
// answered without freeing anything.
#pragma once

#include "platform/win32.h"

namespace soft3d {

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  // A reference held by another object of the device.
  void Hold() {
    ++total_;
    ++held_;
  }
  // Gives such a reference back; the object is freed when it was the last.
  void Drop() {
    --held_;
    if (--total_ == 0) delete this;
  }

 protected:
  // The application holds the first reference.
  RefCounted() = default;
  virtual ~RefCounted() = default;

  ULONG AddRefByApplication() { return ++total_; }
  ULONG ReleaseByApplication() {
    if (total_ == held_) return total_;
    const ULONG left = --total_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG total_ = 1;
  ULONG held_ = 0;
};

}  // namespace soft3d
