/*
 * Builds a device in two steps, keeps what the application sets on it, and draws with it. The
 * setters check and store transforms, render states, the vertex format and the stream each on its
 * own, so they may come in any order. DrawPrimitive is where they meet: it checks the combination,
 * then turns it into a fresh pipeline state and rasterizer for that one call. It needs an open
 * scene, a vertex format and a stream beforehand.
 */
#include "platform/soft3d/device.h"

#include <new>

#include "platform/screen/screen.h"
#include "platform/seams/seams.h"
#include "platform/soft3d/formats.h"
#include "platform/soft3d/matrix.h"
#include "platform/soft3d/pipeline.h"
#include "platform/soft3d/rasterizer.h"
#include "platform/soft3d/surface.h"
#include "platform/soft3d/vertex_buffer.h"

namespace soft3d {

// The constructor cannot report a failure, so what can fail runs here after it. `*device` is
// written only on success.
HRESULT Device::Create(RefCounted* owner, const SwapChainSetup& setup, Device** device) {
  Device* created = new (std::nothrow) Device(owner, setup);
  if (!created) return E_OUTOFMEMORY;
  HRESULT result = created->AllocateBuffers();
  // Full screen comes last, so that a device whose buffers cannot be had never switches the
  // screen.
  if (SUCCEEDED(result) && !setup.windowed) {
    created->fullScreen_ = screen::EnterFullScreen(setup.window);
    if (!created->fullScreen_) result = D3DERR_NOTAVAILABLE;
  }
  if (FAILED(result)) {
    // The destructor copes with a half-built device: back buffers not reached are still null, and
    // `fullScreen_` tells whether there is a full screen to leave.
    delete created;
    return result;
  }
  *device = created;
  return D3D_OK;
}

Device::Device(RefCounted* owner, const SwapChainSetup& setup)
    : owner_(owner),
      setup_(setup),
      states_(setup.depthFormat != D3DFMT_UNKNOWN),
      world_(IdentityMatrix()),
      view_(IdentityMatrix()),
      projection_(IdentityMatrix()) {
  owner_->Hold();
  seams::CountCreated(seams::Kind::Device);
}

HRESULT Device::AllocateBuffers() {
  for (uint32_t i = 0; i < setup_.backBufferCount; ++i) {
    // Each buffer goes straight into its slot, so those made before a failure are freed by the
    // destructor.
    const HRESULT result =
        Surface::CreateBackBuffer(this, setup_.width, setup_.height, setup_.format, setup_.samples,
                                  setup_.lockableBackBuffer, &backBuffers_[i]);
    if (FAILED(result)) return result;
  }
  if (setup_.depthFormat != D3DFMT_UNKNOWN) {
    const HRESULT result = depth_.Allocate(setup_.depthFormat, setup_.width, setup_.height,
                                           setup_.samples);
    if (FAILED(result)) return result;
  }
  // Until something is presented the front buffer is black.
  return front_.Allocate(setup_.width, setup_.height, setup_.samples);
}

Device::~Device() {
  if (fullScreen_) screen::LeaveFullScreen(setup_.window);
  if (stream_) stream_->Drop();
  for (Surface* backBuffer : backBuffers_) delete backBuffer;
  seams::CountDestroyed(seams::Kind::Device);
  // Given back after the steps above, so that the owner is held while they run.
  owner_->Drop();
}

HRESULT Device::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface8** surface) {
  // Tested apart from the other arguments, so that the caller's pointer can be nulled before any
  // later failure returns.
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (type != D3DBACKBUFFER_TYPE_MONO || backBuffer >= setup_.backBufferCount) {
    return D3DERR_INVALIDCALL;
  }
  backBuffers_[backBuffer]->AddRef();
  *surface = backBuffers_[backBuffer];
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Asked after `*buffer` is nulled, so a forced failure leaves the caller with the same null as a
  // real one.
  if (seams::ShouldFail(seams::Call::CreateVertexBuffer)) return D3DERR_OUTOFVIDEOMEMORY;
  VertexBuffer* created = nullptr;
  const HRESULT result = VertexBuffer::Create(length, usage, fvf, pool, &created);
  // The local is needed because a `VertexBuffer**` does not convert to an
  // `IDirect3DVertexBuffer8**`, though the pointers themselves do.
  if (SUCCEEDED(result)) *buffer = created;
  return result;
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                   IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (seams::ShouldFail(seams::Call::CreateImageSurface)) return E_OUTOFMEMORY;
  Surface* created = nullptr;
  const HRESULT result = Surface::CreateImage(width, height, format, &created);
  if (SUCCEEDED(result)) *surface = created;
  return result;
}

// Scenes do not nest: a second BeginScene fails and leaves the first one open.
HRESULT Device::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

// Gives a pointer into the device itself, so SetTransform's store through it takes effect
// directly. Any other state gives null, which both callers turn into D3DERR_INVALIDCALL.
D3DMATRIX* Device::Transform(D3DTRANSFORMSTATETYPE state) {
  if (state == D3DTS_WORLD) return &world_;
  if (state == D3DTS_VIEW) return &view_;
  if (state == D3DTS_PROJECTION) return &projection_;
  return nullptr;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, CONST D3DMATRIX* matrix) {
  D3DMATRIX* transform = Transform(state);
  if (!transform || !matrix) return D3DERR_INVALIDCALL;
  *transform = *matrix;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  const D3DMATRIX* transform = Transform(state);
  if (!transform || !matrix) return D3DERR_INVALIDCALL;
  *matrix = *transform;
  return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  return states_.Set(state, value);
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  return states_.Get(state, value);
}

HRESULT Device::SetVertexShader(DWORD handle) {
  // Described into a local first: a refused handle leaves the old handle and layout in place, and
  // the two stay in step for DrawPrimitive.
  VertexLayout layout;
  if (!DescribeVertexFormat(handle, &layout)) return D3DERR_INVALIDCALL;
  vertexShader_ = handle;
  layout_ = layout;
  return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = vertexShader_;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                UINT stride) {
  // One stream: vertices of a flexible format come from stream 0.
  if (streamNumber != 0 || (streamData && stride == 0)) return D3DERR_INVALIDCALL;
  // Every vertex buffer is one of ours.
  auto* buffer = static_cast<VertexBuffer*>(streamData);
  // The new buffer is held before the old one is dropped. When the same buffer is set again, the
  // other order could give up its last hold before taking the new one.
  if (buffer) buffer->Hold();
  if (stream_) stream_->Drop();
  stream_ = buffer;
  // Setting a null stream clears the stride too, so GetStreamSource then reports null and 0.
  streamStride_ = buffer ? stride : 0;
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                                UINT* stride) {
  if (streamNumber != 0 || !streamData || !stride) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own, to be released by it. Having no stream set is not
  // an error.
  if (stream_) stream_->AddRef();
  *streamData = stream_;
  *stride = streamStride_;
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                              UINT primitiveCount) {
  const uint64_t vertices = VerticesRead(primitiveType, primitiveCount);
  // The stride is compared with the layout only here, since either may be set first. Refusing zero
  // vertices also keeps `vertices - 1` below from wrapping round.
  if (!inScene_ || vertices == 0 || primitiveCount == 0 || vertexShader_ == 0 || !stream_ ||
      streamStride_ < layout_.size || stream_->IsLocked() || Target().IsLocked()) {
    return D3DERR_INVALIDCALL;
  }
  // The last vertex read must lie wholly inside the buffer.
  const uint64_t end = (uint64_t(startVertex) + vertices - 1) * streamStride_ + layout_.size;
  // The last vertex needs only its layout's bytes, not a full stride. With stride 32, layout size
  // 24, start 2 and 3 vertices, the end is (2 + 3 - 1) * 32 + 24 = 152, so a buffer of 152 bytes
  // will do where five strides would ask for 160.
  if (end > stream_->Length()) return D3DERR_INVALIDCALL;

  PipelineState pipeline;
  // World, then view, then projection, the order in which Direct3D's row vectors pass through
  // them. The product is made anew at each draw, so no setter has to mark it stale.
  pipeline.transform = Multiply(Multiply(world_, view_), projection_);
  pipeline.lighting = states_[D3DRS_LIGHTING];
  pipeline.flatShading = states_[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
  pipeline.fillMode = D3DFILLMODE(states_[D3DRS_FILLMODE]);
  pipeline.cullMode = D3DCULL(states_[D3DRS_CULLMODE]);
  pipeline.lastPixel = states_[D3DRS_LASTPIXEL];
  pipeline.width = setup_.width;
  pipeline.height = setup_.height;

  RasterSettings raster;
  // The render state may ask for depth testing on a device without a depth format, whose `depth_`
  // was never allocated, so both are asked.
  raster.depthTest = states_[D3DRS_ZENABLE] != D3DZB_FALSE && setup_.depthFormat != D3DFMT_UNKNOWN;
  raster.depthFunction = D3DCMPFUNC(states_[D3DRS_ZFUNC]);
  raster.depthWrite = states_[D3DRS_ZWRITEENABLE];
  raster.antialias = states_[D3DRS_MULTISAMPLEANTIALIAS];
  raster.sampleMask = states_[D3DRS_MULTISAMPLEMASK];
  // Built for this draw alone: a flipping Present rotates the back buffers, so the target must not
  // be kept from one frame to the next.
  Rasterizer rasterizer(Target().Target(), &depth_, raster);

  // The start vertex is folded into the data pointer, so the pipeline counts from 0. The offset is
  // multiplied as size_t, the width of a pointer offset.
  const VertexStream stream{stream_->Data() + size_t(startVertex) * streamStride_, streamStride_,
                            layout_};
  DrawPrimitives(primitiveType, primitiveCount, stream, pipeline, rasterizer);
  return D3D_OK;
}

}  // namespace soft3d
