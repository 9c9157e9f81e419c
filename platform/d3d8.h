// Direct3D 8, as the application uses it.
// On Windows this is the system's own <d3d8.h>, with Direct3DCreate8 taken from
// d3d8.dll at run time (platform/windows); elsewhere the same names and values
// are declared here and implemented by the software device in platform/soft3d.
#pragma once

#include "platform/win32.h"

#ifdef _WIN32

#include <d3d8.h>

#else

#include <cstdint>

#define STDMETHODCALLTYPE

// A colour packs as 0xAARRGGBB, the same layout as a D3DFMT_A8R8G8B8 pixel, so one can be stored
// as the other unchanged.
typedef DWORD D3DCOLOR;
// Each component is cut to its low byte before it is shifted, so 256 becomes 0 and does not spill
// into its neighbour. D3DCOLOR_ARGB(0x80, 0xff, 0x20, 0x10) gives 0x80FF2010.
#define D3DCOLOR_ARGB(a, r, g, b) \
  ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

#define D3D_SDK_VERSION 220
#define D3DADAPTER_DEFAULT 0

// Results.
#define MAKE_D3DHRESULT(code) ((HRESULT)(0x88760000u | (code)))
#define S_OK ((HRESULT)0)
#define D3D_OK S_OK
#define E_FAIL ((HRESULT)0x80004005u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_INVALIDARG ((HRESULT)0x80070057u)
// The codes are decimal and fill the low bits of the result: 2152 is 0x868, so D3DERR_DEVICELOST
// is 0x88760868. The top bit is set in all of them, which is what makes FAILED true.
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)
// Tests the sign, not equality with S_OK, so a positive result also counts as success.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// The enums here fix their underlying type to int32_t, which keeps them four bytes wide in the
// structures below and makes a cast from any 32-bit integer well defined.
enum D3DDEVTYPE : int32_t {
  D3DDEVTYPE_HAL = 1,
  D3DDEVTYPE_REF = 2,
  D3DDEVTYPE_SW = 3,
};

// Behaviour flags of CreateDevice.
#define D3DCREATE_FPU_PRESERVE 0x00000002L
#define D3DCREATE_MULTITHREADED 0x00000004L
#define D3DCREATE_PUREDEVICE 0x00000010L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

// Names list the channels from the highest bits to the lowest, with X for bits that carry nothing:
// in R5G6B5 red is bits 11 to 15, green 5 to 10 and blue 0 to 4.
enum D3DFORMAT : int32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_R3G3B2 = 27,
  D3DFMT_A8 = 28,
  D3DFMT_A8R3G3B2 = 29,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_D16_LOCKABLE = 70,
  D3DFMT_D32 = 71,
  D3DFMT_D15S1 = 73,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D24X4S4 = 79,
  D3DFMT_D16 = 80,
  D3DFMT_VERTEXDATA = 100,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
};

// From 2 up the value is the number of samples itself; there is no 1, since a single sample is
// D3DMULTISAMPLE_NONE.
enum D3DMULTISAMPLE_TYPE : int32_t {
  D3DMULTISAMPLE_NONE = 0,
  D3DMULTISAMPLE_2_SAMPLES = 2,
  D3DMULTISAMPLE_3_SAMPLES = 3,
  D3DMULTISAMPLE_4_SAMPLES = 4,
  D3DMULTISAMPLE_5_SAMPLES = 5,
  D3DMULTISAMPLE_6_SAMPLES = 6,
  D3DMULTISAMPLE_7_SAMPLES = 7,
  D3DMULTISAMPLE_8_SAMPLES = 8,
  D3DMULTISAMPLE_9_SAMPLES = 9,
  D3DMULTISAMPLE_10_SAMPLES = 10,
  D3DMULTISAMPLE_11_SAMPLES = 11,
  D3DMULTISAMPLE_12_SAMPLES = 12,
  D3DMULTISAMPLE_13_SAMPLES = 13,
  D3DMULTISAMPLE_14_SAMPLES = 14,
  D3DMULTISAMPLE_15_SAMPLES = 15,
  D3DMULTISAMPLE_16_SAMPLES = 16,
};

// The choice decides what the back buffer holds after Present: COPY leaves it intact, while after
// DISCARD its contents must not be relied on and the next frame has to be drawn in full.
enum D3DSWAPEFFECT : int32_t {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_COPY_VSYNC = 4,
};

#define D3DPRESENT_BACK_BUFFERS_MAX 3L
#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001
#define D3DPRESENT_RATE_DEFAULT 0x00000000
// The intervals are separate bits, not counts, so that a set of them fits one mask: THREE is 4 and
// FOUR is 8.
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
#define D3DPRESENT_INTERVAL_TWO 0x00000002L
#define D3DPRESENT_INTERVAL_THREE 0x00000004L
#define D3DPRESENT_INTERVAL_FOUR 0x00000008L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

enum D3DRESOURCETYPE : int32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPOOL : int32_t {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
};

enum D3DBACKBUFFER_TYPE : int32_t {
  D3DBACKBUFFER_TYPE_MONO = 0,
};

#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L
#define D3DUSAGE_WRITEONLY 0x00000008L
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010L
#define D3DUSAGE_DONOTCLIP 0x00000020L
#define D3DUSAGE_POINTS 0x00000040L
#define D3DUSAGE_DYNAMIC 0x00000200L

// DISCARD gives up the buffer's old contents, and NOOVERWRITE is the caller's promise to leave
// alone vertices that earlier draws may still read. Both are meant for buffers made with
// D3DUSAGE_DYNAMIC.
#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_NOSYSLOCK 0x00000800L
#define D3DLOCK_NOOVERWRITE 0x00001000L
#define D3DLOCK_DISCARD 0x00002000L
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000L

#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

// Flexible vertex format bits.
#define D3DFVF_XYZ 0x002
// A position already in screen coordinates, with the reciprocal of w as a fourth float, so it
// bypasses the transforms and replaces D3DFVF_XYZ. Elements lie in the vertex in the order
// position, normal, diffuse, specular: XYZRHW with DIFFUSE is 16 + 4 = 20 bytes.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_NORMAL 0x010
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080

// DrawPrimitive counts primitives, not vertices: two triangles take 6 vertices as a list but 4 as
// a strip or a fan, and two lines take 4 as a list but 3 as a strip.
enum D3DPRIMITIVETYPE : int32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : int32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_TEXTURE0 = 16,
};
// World matrices are numbered from 256, above every enumerator, so index 0 is state 256. The cast
// is valid only because the enum has a fixed underlying type.
#define D3DTS_WORLDMATRIX(index) ((D3DTRANSFORMSTATETYPE)((index) + 256))
#define D3DTS_WORLD D3DTS_WORLDMATRIX(0)

enum D3DRENDERSTATETYPE : int32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_MULTISAMPLEANTIALIAS = 161,
  D3DRS_MULTISAMPLEMASK = 162,
};

// Values for D3DRS_ZENABLE, which is therefore not a plain boolean: USEW asks for depth buffering
// by w instead of z.
enum D3DZBUFFERTYPE : int32_t {
  D3DZB_FALSE = 0,
  D3DZB_TRUE = 1,
  D3DZB_USEW = 2,
};

enum D3DFILLMODE : int32_t {
  D3DFILL_POINT = 1,
  D3DFILL_WIREFRAME = 2,
  D3DFILL_SOLID = 3,
};

enum D3DSHADEMODE : int32_t {
  D3DSHADE_FLAT = 1,
  D3DSHADE_GOURAUD = 2,
};

// Names the winding that is dropped, not the one that is kept: D3DCULL_CCW removes triangles whose
// vertices run counterclockwise on the screen.
enum D3DCULL : int32_t {
  D3DCULL_NONE = 1,
  D3DCULL_CW = 2,
  D3DCULL_CCW = 3,
};

// The new value stands on the left: with LESS as D3DRS_ZFUNC a pixel passes when its depth is
// below the stored one. Less one, each value is a mask of less (1), equal (2) and greater (4):
// LESSEQUAL is 4, and 4 - 1 = 3 = 1 + 2.
enum D3DCMPFUNC : int32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  // The two FullScreen_ fields matter to a full-screen device; a windowed one runs at the
  // desktop's refresh rate.
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};

// Row-vector convention: a point is the row (x, y, z, 1) times the matrix.
struct D3DMATRIX {
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  // The fourth row holds the translation: with _41 = 5 and the rest as in the identity, the point
  // (1, 0, 0, 1) moves to x = 1 + 5 = 6.
  float _41, _42, _43, _44;
};

// The right and bottom edges are exclusive, so x1 = 0 and x2 = 10 cover ten columns.
struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

struct D3DLOCKED_RECT {
  // In bytes, unlike the pitch of screen::Picture, which is in pixels: 2560 here is 640 pixels of
  // a 32-bit format. Rows may be padded, so step by Pitch and not by width times pixel size.
  INT Pitch;
  void* pBits;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  UINT Width;
  UINT Height;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

// Present's dirty region; only a null one is ever passed.
struct RGNDATA;

// Reference counting: Release returns the new count and frees the object at zero.
class IUnknown {
 public:
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // Protected and not virtual, so deleting through an interface pointer does not compile and
  // Release stays the way to give an object up. The derived interfaces repeat this for the same
  // reason.
  ~IUnknown() = default;
};

class IDirect3DSurface8 : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) = 0;
  // A null rect locks the whole surface. With a rect, pBits points at that rectangle's top left
  // pixel, while Pitch is still that of the full surface. The pointer is good only until
  // UnlockRect.
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, CONST RECT* rect,
                                             DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

 protected:
  ~IDirect3DSurface8() = default;
};

class IDirect3DVertexBuffer8 : public IUnknown {
 public:
  // Offset and size are in bytes, and both 0 lock the whole buffer. The pointer must not be used
  // after Unlock.
  virtual HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data,
                                         DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

 protected:
  ~IDirect3DVertexBuffer8() = default;
};

// A frame goes through Clear, BeginScene, the state and draw calls, EndScene and then Present.
// States, transforms and the stream source persist from one draw to the next until they are set
// again.
class IDirect3DDevice8 : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Present(CONST RECT* sourceRect, CONST RECT* destRect,
                                            HWND destWindowOverride,
                                            CONST RGNDATA* dirtyRegion) = 0;
  // The surface comes back with a reference added for the caller, who must Release it.
  virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                                  IDirect3DSurface8** surface) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                       D3DPOOL pool,
                                                       IDirect3DVertexBuffer8** buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                                       IDirect3DSurface8** surface) = 0;
  // Copies the screen into the caller's surface, which has to be A8R8G8B8 and of the display's
  // size.
  virtual HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8* destSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
  // A count of 0 with null rects clears the whole target; of color, z and stencil, only those
  // selected by flags are used.
  virtual HRESULT STDMETHODCALLTYPE Clear(DWORD count, CONST D3DRECT* rects, DWORD flags,
                                          D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                                 CONST D3DMATRIX* matrix) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state,
                                                 D3DMATRIX* matrix) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  // Reads vertices from the current stream source, starting startVertex strides into it, so
  // SetStreamSource and SetVertexShader must come first.
  virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                                                  UINT primitiveCount) = 0;
  // The handle is either a D3DFVF_ combination for fixed-function drawing or a shader's handle.
  virtual HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* handle) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber,
                                                    IDirect3DVertexBuffer8* streamData,
                                                    UINT stride) = 0;
  // Adds a reference to the buffer it hands back, so each successful call needs its own Release.
  virtual HRESULT STDMETHODCALLTYPE GetStreamSource(UINT streamNumber,
                                                    IDirect3DVertexBuffer8** streamData,
                                                    UINT* stride) = 0;

 protected:
  ~IDirect3DDevice8() = default;
};

class IDirect3D8 : public IUnknown {
 public:
  virtual UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter) = 0;
  // Modes are numbered from 0 to GetAdapterModeCount less one.
  virtual HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT adapter, UINT mode,
                                                     D3DDISPLAYMODE* displayMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType,
                                                 HWND focusWindow, DWORD behaviorFlags,
                                                 D3DPRESENT_PARAMETERS* presentationParameters,
                                                 IDirect3DDevice8** device) = 0;

 protected:
  ~IDirect3D8() = default;
};

// The caller owns the one reference on the returned object, and gets null when it cannot be made;
// sdkVersion is D3D_SDK_VERSION.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion);

#endif
