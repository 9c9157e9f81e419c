#include "display/window_proc.h"

KeyStates g_keys = {};
bool g_active = true;
