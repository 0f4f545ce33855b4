// The names some callers use for the toolbox-style utilities: each forwards
// to the utility under its own name.
#pragma once

#include "kernel/system/win32_utils_shell.h"
#include "kernel/system/win32_utils_system.h"
#include "kernel/system/win32_utils_windows.h"

inline bool DetectWindowsFamily() { return IsWindows9x(); }
inline TbxHandle HelpUrlEscape(TbxHandle text, bool colon) { return EncodeURLHandle(text, colon); }
inline void PictureColourCallback(TransparentPixelMap* map, uint32_t buttonFace, bool look3d) {
  ReplaceTransparentColor(map, buttonFace, look3d);
}
