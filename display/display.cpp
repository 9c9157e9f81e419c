/*
 * Brings up the Direct3D object, the window class, the window, the device and the scene in that
 * order, since the later steps use what the earlier ones left in the globals. g_hInstance has to
 * be set beforehand. Once the Direct3D object exists, a failed step goes through one teardown that
 * checks each pointer, so it copes with a half-built display as well as a whole one. The scene
 * pointer stays null until the end, which keeps WindowProc from using a scene while the window is
 * still being created and sized.
 */
#include "display/display.h"

#include <new>

#include "app/messages.h"
#include "app/settings.h"
#include "display/window_proc.h"
#include "scene/scene.h"

HINSTANCE g_hInstance = nullptr;
HWND g_hWnd = nullptr;
IDirect3D8* g_pD3D = nullptr;
IDirect3DDevice8* g_pDevice = nullptr;
Scene* g_pScene = nullptr;

namespace {

const char kClassName[] = "DX";
const int kProgramIcon = 101;

// Where a windowed display puts its client area on the screen.
const int kClientLeft = 20;
const int kClientTop = 30;

// Returns false so that a failing step can tear down, report and leave in one statement. The
// teardown comes first, so the message appears after the window and device are gone.
bool TearDownAndReport(MessageId message) {
  DestroyDisplay();
  ShowMessage(message);
  return false;
}

bool RegisterWindowClass() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_CLASSDC;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = g_hInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  windowClass.hIconSm = LoadIconA(g_hInstance, MAKEINTRESOURCEA(kProgramIcon));
  return RegisterClassExA(&windowClass) != 0;
}

// Maps the colour depth to a back buffer format for full screen; a depth not listed, such as 15,
// keeps the desktop's format.
D3DFORMAT FullScreenFormat(int32_t colorBits, D3DFORMAT desktopFormat) {
  switch (colorBits) {
    case 16:
      return D3DFMT_R5G6B5;
    case 24:
      return D3DFMT_R8G8B8;
    case 32:
      return D3DFMT_X8R8G8B8;
    default:
      return desktopFormat;
  }
}

// Depths of 16 and 24 get a 16-bit depth buffer; any other value, 32 included, gets 24 bits of
// depth.
D3DFORMAT DepthFormat(int32_t colorBits) {
  return colorBits == 16 || colorBits == 24 ? D3DFMT_D16 : D3DFMT_D24X8;
}

// The parameters that do not depend on the desktop or the window's size.
D3DPRESENT_PARAMETERS FixedPresentParameters(int32_t colorBits, bool fullScreen) {
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(g_settings.multisample);
  // Direct3D 8 allows multisampling only with the discard swap effect, so this and the sample
  // setting belong together.
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = g_hWnd;
  parameters.Windowed = !fullScreen;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = DepthFormat(colorBits);
  // Direct3D 8 accepts only the default interval in a window, so the vsync setting counts in full
  // screen alone.
  if (!fullScreen) {
    parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  } else if (g_settings.vsync) {
    parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  } else {
    parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  }
  return parameters;
}

// Hardware vertex processing first; a device left by a failed attempt is released.
bool CreateDeviceWithFallback(D3DPRESENT_PARAMETERS* parameters) {
  const DWORD attempts[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING,
                            D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  for (DWORD behaviour : attempts) {
    if (SUCCEEDED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, g_hWnd, behaviour,
                                       parameters, &g_pDevice))) {
      return true;
    }
    // Clearing the pointer matters as much as the release: DestroyDisplay would otherwise release
    // the same device again.
    if (g_pDevice != nullptr) {
      g_pDevice->Release();
      g_pDevice = nullptr;
    }
  }
  return false;
}

}  // namespace

bool CreateDisplay(const char* title, int32_t width, int32_t height, int32_t colorBits,
                   bool fullScreen) {
  g_settings.fullScreen = fullScreen;

  g_pD3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (g_pD3D == nullptr) {
    // Nothing else is built yet, and DestroyDisplay would complain about a class that was never
    // registered, so this failure returns directly.
    ShowMessage(MSG_D3D_INIT);
    return false;
  }

  if (!RegisterWindowClass()) return TearDownAndReport(MSG_REGISTER_CLASS);

  // Grows the wanted client area by the frame. Its left and top edges become negative offsets,
  // which place the window further down.
  RECT outer;
  SetRect(&outer, 0, 0, width, height);
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  const int outerWidth = outer.right - outer.left;
  const int outerHeight = outer.bottom - outer.top;
  g_hWnd = CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, outerWidth, outerHeight, nullptr, nullptr, g_hInstance,
                           nullptr);
  if (g_hWnd == nullptr) return TearDownAndReport(MSG_CREATE_WINDOW);

  if (fullScreen) SetWindowLongA(g_hWnd, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_SYSMENU);

  D3DPRESENT_PARAMETERS parameters = FixedPresentParameters(colorBits, fullScreen);
  D3DDISPLAYMODE desktop;
  if (FAILED(g_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop))) {
    return TearDownAndReport(MSG_ADAPTER_MODE);
  }
  if (fullScreen) {
    parameters.BackBufferWidth = UINT(width);
    parameters.BackBufferHeight = UINT(height);
    parameters.BackBufferFormat = FullScreenFormat(colorBits, desktop.Format);
  } else {
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. Reading
    // them back fits the back buffer to the size the window really got.
    RECT client;
    GetClientRect(g_hWnd, &client);
    parameters.BackBufferWidth = UINT(client.right);
    parameters.BackBufferHeight = UINT(client.bottom);
    parameters.BackBufferFormat = desktop.Format;
  }

  if (!CreateDeviceWithFallback(&parameters)) return TearDownAndReport(MSG_CREATE_DEVICE);

  if (!fullScreen) {
    // The offsets cancel the frame: with a left border of 4 pixels outer.left is -4, the window
    // goes to x = 16 and its client area starts at 20.
    SetWindowPos(g_hWnd, HWND_NOTOPMOST, outer.left + kClientLeft, outer.top + kClientTop,
                 outerWidth, outerHeight, SWP_SHOWWINDOW);
  }
  SetDisplayRenderStates(g_pDevice);
  ShowWindow(g_hWnd, SW_SHOW);
  SetForegroundWindow(g_hWnd);
  SetFocus(g_hWnd);

  g_pScene = new (std::nothrow) Scene();
  // The constructor cannot return a failure, so it is read from g_sceneFailed. The scene is
  // deleted here because DestroyDisplay does not do it.
  if (g_pScene == nullptr || g_sceneFailed) {
    delete g_pScene;
    g_pScene = nullptr;
    return TearDownAndReport(MSG_SCENE_INIT);
  }
  return true;
}

void SetDisplayRenderStates(IDirect3DDevice8* device) {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// Each pointer is cleared once its object is gone, so a second call skips it. The device goes
// before the window it presents to.
void DestroyDisplay() {
  if (g_pDevice != nullptr) {
    g_pDevice->Release();
    g_pDevice = nullptr;
  }
  if (g_pD3D != nullptr) {
    g_pD3D->Release();
    g_pD3D = nullptr;
  }
  if (g_hWnd != nullptr) {
    if (!DestroyWindow(g_hWnd)) ShowMessage(MSG_DESTROY_WINDOW);
    g_hWnd = nullptr;
  }
  // Windows refuses to unregister a class that still has a window, so this comes last. After a
  // failure g_hInstance is null and must be set again before another CreateDisplay.
  if (!UnregisterClassA(kClassName, g_hInstance)) {
    ShowMessage(MSG_UNREGISTER_CLASS);
    g_hInstance = nullptr;
  }
}
