// The capture's failures that the platform has no seam for, on the recording fake
// device: GetDesc failing, and the memory of the file refused. For the latter this
// program replaces the nothrow form of new[], which the capture allocates with.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "screenshot/bmp_encoder.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

size_t g_refusedSize = 0;  // the next nothrow new[] of this many bytes fails; 0: none

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (size != 0 && size == g_refusedSize) {
    g_refusedSize = 0;
    return nullptr;
  }
  try {
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

class CaptureWithoutSeams : public SceneTest {
 protected:
  CaptureWithoutSeams() : scene(std::make_unique<Scene>()) { device.calls.clear(); }

  // The calls of a capture that went as far as `last`, then gave the surface back.
  static std::vector<std::string> CallsUpTo(const std::string& last) {
    std::vector<std::string> calls;
    for (const char* call :
         {"GetDisplayMode()", "CreateImageSurface(4, 3, 21)", "GetFrontBuffer(surface0)",
          "surface0.GetDesc()", "surface0.LockRect(null, 16)", "surface0.UnlockRect()"}) {
      calls.push_back(call);
      if (call == last) break;
    }
    calls.push_back("surface0.Release()");
    return calls;
  }

  void ExpectSurfaceGivenBackAndNoFile() {
    ASSERT_EQ(device.surfaces.size(), 1u);
    EXPECT_EQ(device.surfaces[0]->references, 0u);
    EXPECT_FALSE(device.surfaces[0]->locked);
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }

  TempFolder folder;
  std::unique_ptr<Scene> scene;
};

TEST_F(CaptureWithoutSeams, GetDescFailingReleasesTheSurface) {
  device.FailNthCall("GetDesc", 1);
  scene->SaveScreenshot();
  EXPECT_EQ(device.calls, CallsUpTo("surface0.GetDesc()"));
  ExpectSurfaceGivenBackAndNoFile();
}

TEST_F(CaptureWithoutSeams, TheFilesMemoryRefusedUnlocksTheSurfaceThenReleasesIt) {
  g_refusedSize = BmpFileSize(4, 3);
  scene->SaveScreenshot();
  EXPECT_EQ(g_refusedSize, 0u) << "the file's memory was not asked for at once";
  EXPECT_EQ(device.calls, CallsUpTo("surface0.UnlockRect()"));
  ExpectSurfaceGivenBackAndNoFile();
}

}  // namespace
