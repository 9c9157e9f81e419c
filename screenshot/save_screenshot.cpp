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
  if (FAILED(g_pDevice->GetFrontBuffer(surface)) || FAILED(surface->GetDesc(&description)) ||
      FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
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
  if (FAILED(g_pDevice->GetDisplayMode(&mode))) return;
  IDirect3DSurface8* surface = nullptr;
  if (FAILED(g_pDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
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
