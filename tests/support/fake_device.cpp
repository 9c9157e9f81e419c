/*
 * Stands in for a Direct3D 8 device, so a test can read back what the code under test asked for,
 * without a window or graphics card. Buffers and surfaces hold a pointer to the device that made
 * them and write to its one call log, so calls on different objects stay in order. A call is
 * logged before its outcome is decided, so refused calls appear too. Planned failures are counted
 * per operation name across the whole device. State calls store their values for the matching
 * getters, while drawing calls leave only their log line.
 */
#include "tests/support/fake_device.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The separator is empty until one argument has been written, so an empty list gives "Name()" and
// two arguments give "Name(a, b)".
std::string Call(const std::string& name, std::initializer_list<std::string> arguments) {
  std::string text = name + "(";
  const char* separator = "";
  for (const std::string& argument : arguments) {
    text += separator + argument;
    separator = ", ";
  }
  return text + ")";
}

// Flags and enum values pass through here too, so they read as decimal in the log.
std::string Number(unsigned long long value) { return std::to_string(value); }

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
  return text;
}

// %g drops trailing zeros and keeps six significant digits: 1.0f reads "1" and 0.5f reads "0.5".
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// Addresses differ from run to run, so only null or not null is logged and expected text can stay
// fixed.
std::string Pointer(const void* pointer) { return pointer == nullptr ? "null" : "pointer"; }

}  // namespace

FakeVertexBuffer::FakeVertexBuffer(FakeDevice* device, std::string name, UINT length, DWORD fvf)
    : name(std::move(name)), bytes(length), fvf(fvf), device_(device) {}

ULONG FakeVertexBuffer::AddRef() {
  device_->Record(name + ".AddRef()");
  return ++references;
}

ULONG FakeVertexBuffer::Release() {
  device_->Record(name + ".Release()");
  return --references;
}

HRESULT FakeVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  device_->Record(name + "." + Call("Lock", {Number(offset), Number(size), Number(flags)}));
  // ShouldFail comes first so that the call is counted even when another check refuses it. The sum
  // is made in size_t because a UINT sum could wrap past the check. With 128 bytes, offset 64 and
  // size 64 pass, while offset 65 and size 64 fail.
  if (device_->ShouldFail("Lock") || locked || size_t(offset) + size > bytes.size())
    return D3DERR_INVALIDCALL;
  locked = true;
  *data = bytes.data() + offset;
  return D3D_OK;
}

HRESULT FakeVertexBuffer::Unlock() {
  device_->Record(name + ".Unlock()");
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

// Does not ask ShouldFail, so a planned "GetDesc" failure counts and hits surfaces only.
HRESULT FakeVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  device_->Record(name + ".GetDesc()");
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, 0, D3DPOOL_DEFAULT, UINT(bytes.size()), fvf};
  return D3D_OK;
}

// The pitch is 12 bytes more than the pixels need: a width of 4 gives 28, and 3 rows take 84
// bytes. The 0xEE fill makes bytes nobody wrote stand out from zeros. The bits are sized from
// pitch, so pitch must stay declared before them.
FakeSurface::FakeSurface(FakeDevice* device, std::string name, UINT width, UINT height,
                         D3DFORMAT format)
    : name(std::move(name)),
      width(width),
      height(height),
      format(format),
      pitch(INT(width * 4 + 12)),
      bits(size_t(pitch) * height, 0xEE),
      device_(device) {}

ULONG FakeSurface::AddRef() {
  device_->Record(name + ".AddRef()");
  return ++references;
}

ULONG FakeSurface::Release() {
  device_->Record(name + ".Release()");
  return --references;
}

HRESULT FakeSurface::GetDesc(D3DSURFACE_DESC* desc) {
  device_->Record(name + ".GetDesc()");
  if (device_->ShouldFail("GetDesc")) return D3DERR_INVALIDCALL;
  *desc = {format, D3DRTYPE_SURFACE, 0, D3DPOOL_SYSTEMMEM, UINT(bits.size()),
           D3DMULTISAMPLE_NONE, width, height};
  return D3D_OK;
}

// The rectangle is only logged as null or not; the pointer handed out is that of the first row.
HRESULT FakeSurface::LockRect(D3DLOCKED_RECT* lockedRect, CONST RECT* rect, DWORD flags) {
  device_->Record(name + "." + Call("LockRect", {Pointer(rect), Number(flags)}));
  if (device_->ShouldFail("LockRect") || locked) return D3DERR_INVALIDCALL;
  locked = true;
  *lockedRect = {pitch, bits.data()};
  return D3D_OK;
}

HRESULT FakeSurface::UnlockRect() {
  device_->Record(name + ".UnlockRect()");
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

// Stores an absolute call number: after 3 counted calls, nth 1 stores 4, which the next call
// reaches. Several failures can be planned for one operation.
void FakeDevice::FailNthCall(const std::string& operation, int nth) {
  failures_[operation].push_back(callCounts_[operation] + nth);
}

// Asking also counts, so an operation must ask exactly once per call or later planned failures
// shift.
bool FakeDevice::ShouldFail(const std::string& operation) {
  const int count = ++callCounts_[operation];
  for (int failing : failures_[operation]) {
    if (failing == count) return true;
  }
  return false;
}

ULONG FakeDevice::AddRef() {
  Record("AddRef()");
  return 1;
}

ULONG FakeDevice::Release() {
  Record("Release()");
  return 1;
}

HRESULT FakeDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
  Record("GetDisplayMode()");
  if (ShouldFail("GetDisplayMode")) return D3DERR_INVALIDCALL;
  *mode = displayMode;
  return D3D_OK;
}

HRESULT FakeDevice::Present(CONST RECT* sourceRect, CONST RECT* destRect, HWND destWindowOverride,
                            CONST RGNDATA* dirtyRegion) {
  Record(Call("Present", {Pointer(sourceRect), Pointer(destRect), Pointer(destWindowOverride),
                          Pointer(dirtyRegion)}));
  return D3D_OK;
}

// Refuses without touching the output pointer.
HRESULT FakeDevice::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8**) {
  Record(Call("GetBackBuffer", {Number(backBuffer), Number(type)}));
  return D3DERR_INVALIDCALL;
}

HRESULT FakeDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) {
  Record(Call("CreateVertexBuffer", {Number(length), Number(usage), Number(fvf), Number(pool)}));
  if (ShouldFail("CreateVertexBuffer")) return D3DERR_INVALIDCALL;
  // The name is built before the buffer is added, so the first is "buffer0", and a failed creation
  // uses up no number. Holding buffers by unique_ptr keeps the caller's pointer valid when the
  // vector grows.
  buffers.push_back(std::make_unique<FakeVertexBuffer>(
      this, "buffer" + std::to_string(buffers.size()), length, fvf));
  *buffer = buffers.back().get();
  return D3D_OK;
}

HRESULT FakeDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                       IDirect3DSurface8** surface) {
  Record(Call("CreateImageSurface", {Number(width), Number(height), Number(format)}));
  if (ShouldFail("CreateImageSurface")) return D3DERR_INVALIDCALL;
  surfaces.push_back(std::make_unique<FakeSurface>(
      this, "surface" + std::to_string(surfaces.size()), width, height, format));
  *surface = surfaces.back().get();
  return D3D_OK;
}

// The destination must be a non-null FakeSurface, as the cast is unchecked and its name is read at
// once.
HRESULT FakeDevice::GetFrontBuffer(IDirect3DSurface8* destSurface) {
  auto* surface = static_cast<FakeSurface*>(destSurface);
  Record(Call("GetFrontBuffer", {surface->name}));
  if (ShouldFail("GetFrontBuffer") || surface->width != displayMode.Width ||
      surface->height != displayMode.Height || surface->format != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  // Source rows are packed but destination rows are pitch bytes apart, so each is copied alone: at
  // width 4, row 1 goes from pixel 4 to byte 28. A test that enlarges displayMode must enlarge
  // frontBuffer to match.
  for (UINT y = 0; y < surface->height; ++y) {
    std::memcpy(&surface->bits[size_t(y) * size_t(surface->pitch)],
                &frontBuffer[size_t(y) * surface->width], size_t(surface->width) * 4);
  }
  return D3D_OK;
}

HRESULT FakeDevice::BeginScene() {
  Record("BeginScene()");
  return D3D_OK;
}

HRESULT FakeDevice::EndScene() {
  Record("EndScene()");
  return D3D_OK;
}

HRESULT FakeDevice::Clear(DWORD count, CONST D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) {
  Record(Call("Clear", {Number(count), Pointer(rects), Number(flags), Hex(color), Float(z),
                        Number(stencil)}));
  return D3D_OK;
}

HRESULT FakeDevice::SetTransform(D3DTRANSFORMSTATETYPE state, CONST D3DMATRIX* matrix) {
  Record(Call("SetTransform", {Number(state)}));
  transforms[state] = *matrix;
  // The map keeps just the latest matrix per state, so world matrices are also listed here to tell
  // successive objects apart.
  if (state == D3DTS_WORLD) worldMatrices.push_back(*matrix);
  return D3D_OK;
}

HRESULT FakeDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  Record(Call("GetTransform", {Number(state)}));
  // Uses find because operator[] would add a zero matrix for a state nobody set; such a state is
  // an error here.
  const auto found = transforms.find(state);
  if (found == transforms.end()) return D3DERR_INVALIDCALL;
  *matrix = found->second;
  return D3D_OK;
}

HRESULT FakeDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  Record(Call("SetRenderState", {Number(state), Number(value)}));
  renderStates[state] = value;
  return D3D_OK;
}

HRESULT FakeDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  Record(Call("GetRenderState", {Number(state)}));
  // No default values are built in: reading a state before it is set fails.
  const auto found = renderStates.find(state);
  if (found == renderStates.end()) return D3DERR_INVALIDCALL;
  *value = found->second;
  return D3D_OK;
}

HRESULT FakeDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  Record(Call("DrawPrimitive", {Number(type), Number(startVertex), Number(primitiveCount)}));
  return D3D_OK;
}

HRESULT FakeDevice::SetVertexShader(DWORD handle) {
  Record(Call("SetVertexShader", {Number(handle)}));
  vertexShader_ = handle;
  return D3D_OK;
}

HRESULT FakeDevice::GetVertexShader(DWORD* handle) {
  Record("GetVertexShader()");
  *handle = vertexShader_;
  return D3D_OK;
}

HRESULT FakeDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  const std::string bufferName =
      buffer == nullptr ? "null" : static_cast<FakeVertexBuffer*>(buffer)->name;
  Record(Call("SetStreamSource", {Number(stream), bufferName, Number(stride)}));
  // Only stream 0 is modelled; another stream is logged and refused, leaving the current binding
  // alone.
  if (stream != 0) return D3DERR_INVALIDCALL;
  // Binding does not change the buffer's reference count, which therefore shows only explicit
  // AddRef and Release calls.
  stream0_ = buffer;
  stride0_ = stride;
  return D3D_OK;
}

// Before anything is bound, stream 0 succeeds with a null buffer and stride 0.
HRESULT FakeDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
  Record(Call("GetStreamSource", {Number(stream)}));
  if (stream != 0) return D3DERR_INVALIDCALL;
  *buffer = stream0_;
  *stride = stride0_;
  return D3D_OK;
}
