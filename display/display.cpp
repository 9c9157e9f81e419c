#include "display/display.h"

HINSTANCE g_hInstance = nullptr;
HWND g_hWnd = nullptr;
IDirect3D8* g_pD3D = nullptr;
IDirect3DDevice8* g_pDevice = nullptr;
Scene* g_pScene = nullptr;
