#include "shell/windows/window_forwarders.h"

#include "platform/tbx_ordinals.h"
#include "platform/tbx_ports.h"

void WindowHide(TbxNativeWindow window) { TbxWindowHide(window); }

void PlatformCall373(int32_t first, int32_t second) { TbxOrdinal373(first, second); }

void SetPortOrigin(int16_t h, int16_t v) { TbxPortSetOrigin(h, v); }

void WindowBeginUpdate(TbxNativeWindow window) { TbxWindowBeginUpdate(window); }

void WindowEndUpdate(TbxNativeWindow window) { TbxWindowEndUpdate(window); }
