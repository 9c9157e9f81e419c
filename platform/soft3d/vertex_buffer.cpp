/*
 * Keeps vertices in a zeroed block of ordinary memory, whichever pool was asked for. Create checks
 * the arguments and makes the object and then its block, which keeps its place and size from then
 * on. Lock hands out a pointer into the block and sets a flag that refuses another Lock until
 * Unlock clears it.
 */
#include "platform/soft3d/vertex_buffer.h"

#include <new>

#include "platform/seams/seams.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/vertex_format.h"

namespace soft3d {

HRESULT VertexBuffer::Create(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             VertexBuffer** buffer) {
  constexpr DWORD kKnownUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC |
                                D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
  VertexLayout layout;
  if (length == 0 || (usage & ~kKnownUsage)) return D3DERR_INVALIDCALL;
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) {
    return D3DERR_INVALIDCALL;
  }
  // A managed buffer keeps a copy that the runtime refreshes; it cannot be dynamic.
  if (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  // A buffer of one format holds at least one vertex of it.
  if (fvf != 0 && (!DescribeVertexFormat(fvf, &layout) || length < layout.size)) {
    // XYZ with a diffuse colour is 16 bytes, so a length of 15 fails; 20 passes, as whole
    // multiples are not required. A format of 0 skips the test.
    return D3DERR_INVALIDCALL;
  }
  // The limit is the same for each pool; only the error code differs.
  if (length > kMemoryBudget) {
    return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
  }
  VertexBuffer* created = new (std::nothrow) VertexBuffer(length, usage, fvf, pool);
  if (!created) return E_OUTOFMEMORY;
  created->bytes_.reset(new (std::nothrow) uint8_t[length]());
  if (!created->bytes_) {
    created->Release();
    return E_OUTOFMEMORY;
  }
  *buffer = created;
  return D3D_OK;
}

// Paired with the destructor's count, so the two tallies differ by the buffers still alive.
VertexBuffer::VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : length_(length), usage_(usage), fvf_(fvf), pool_(pool) {
  seams::CountCreated(seams::Kind::VertexBuffer);
}

VertexBuffer::~VertexBuffer() { seams::CountDestroyed(seams::Kind::VertexBuffer); }

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) {
  if (seams::ShouldFail(seams::Call::VertexBufferLock)) return D3DERR_INVALIDCALL;
  // Known flags are accepted but change nothing: even a discarding lock returns the same block
  // with its old contents.
  constexpr DWORD kKnownFlags =
      D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE | D3DLOCK_DISCARD;
  if (!data || locked_ || (flags & ~kKnownFlags)) return D3DERR_INVALIDCALL;
  // A size of 0 locks from the offset to the end.
  if (offsetToLock > length_ || uint64_t(offsetToLock) + sizeToLock > length_ ||
      (sizeToLock == 0 && offsetToLock == length_)) {
    // With 64 bytes, offset 48 takes a size of 16 but not 17, and offset 64 fails even with size
    // 0. The 64-bit sum keeps offset 16 plus size 0xFFFFFFF0 from wrapping round to 0.
    return D3DERR_INVALIDCALL;
  }
  *data = bytes_.get() + offsetToLock;
  locked_ = true;
  return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  desc->Format = D3DFMT_VERTEXDATA;
  desc->Type = D3DRTYPE_VERTEXBUFFER;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->Size = length_;
  desc->FVF = fvf_;
  return D3D_OK;
}

}  // namespace soft3d
