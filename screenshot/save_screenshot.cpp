#include <memory>
#include <new>

#include "display/display.h"
#include "scene/scene.h"
#include "screenshot/bmp_encoder.h"
#include "screenshot/screenshot_file.h"

namespace {

// Copies the front buffer into `surface` and encodes it as a whole BMP file; null
// when any step fails. The surface is left unlocked either way.
std::unique_ptr<uint8_t[]> EncodeFrontBuffer(IDirect3DSurface8* surface, size_t* size) {
  D3DSURFACE_DESC description;
  D3DLOCKED_RECT locked;
  if (g_pDevice->GetFrontBuffer(surface) != D3D_OK || surface->GetDesc(&description) != D3D_OK ||
      surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
    return nullptr;
  *size = BmpFileSize(description.Width, description.Height);
  std::unique_ptr<uint8_t[]> file(*size == 0 ? nullptr : new (std::nothrow) uint8_t[*size]);
  if (file != nullptr) {
    EncodeBmp(static_cast<const uint8_t*>(locked.pBits), locked.Pitch, description.Width,
              description.Height, file.get());
  }
  surface->UnlockRect();
  return file;
}

}  // namespace

void Scene::SaveScreenshot() {
  D3DDISPLAYMODE mode;
  if (g_pDevice->GetDisplayMode(&mode) != D3D_OK) return;
  IDirect3DSurface8* surface = nullptr;
  if (g_pDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface) != D3D_OK)
    return;
  size_t size = 0;
  const std::unique_ptr<uint8_t[]> file = EncodeFrontBuffer(surface, &size);
  // Given back before any file is touched.
  surface->Release();
  surface = nullptr;
  // A screenshot that cannot be taken or stored is silently skipped; the next frame
  // with F12 held tries again.
  if (file != nullptr) WriteScreenshotFile(file.get(), size);
}
