// The program's window procedures on the platform's native windows: the
// main frame's (close, the system menu's close, menu commands, help ids and
// the Help menu, its size with the MDI client below the toolbar, dropped
// files kept for the next database choice) and the MDI
// client's (a click does not activate a window that may not come to the
// front).
#pragma once

#include <cstdint>

#include "platform/tbx_windows.h"

// Native messages these procedures take beyond the platform's own.
enum : uint32_t {
  kNativeMsgSysCommand = 0x0112,
};
// The layer's setting that frees form windows of fixed size from their
// form's limits while a size is tracked.
constexpr int32_t kLayerOptionFreeFormSize = 1001;
constexpr uintptr_t kSysCommandClose = 0xF060;
constexpr uintptr_t kSysCommandRestore = 0xF120;
// The tag the layer hands the creation of a window that exists but is not
// to be shown or activated yet, and the property that marks such a window.
constexpr uint32_t kSubWndNcCreateTag = TbxFourCC("KTMP");
constexpr char kLatentVisibleProperty[] = "QzLatentVisible";
// The help file, beside the program, that the Help menu's topics open.
constexpr char kHelpFileName[] = "QzTools.HLP";

// False when the window may not come to the front: a kind-4 window behind a
// visible kind-4 window of the same owner, or a kind-1 window while any
// kind-4 window is visible.  True for windows the table does not know.
bool MayActivateWindow(TbxNativeWindow window);

// Whether two toolbox windows lie in one layer of the platform's list: both
// floating or neither.  The list orders documents (children of the MDI
// client) and pop-ups together, so their parents do not part them.
bool SameWindowLayer(TbxNativeWindow a, TbxNativeWindow b);

// Posts a mouse-down event whose message is 'EXIT': a press on a window's
// frame while a modal window stands.
void PostExitClick();

intptr_t FrameWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The MDI client swallows a click (told as kNativeMsgParentNotify) on a
// window that may not come to the front.
intptr_t MdiClientWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam);
// Every toolbox window's: Ctrl + right button drags the window by its
// caption; a window coming forward (kNativeMsgWindowPosChanging) stays
// behind the windows of higher kinds the window table keeps in front, a
// floating one moved keeps its top below the toolbar, and a window of the
// frame's stays behind the toolbar's window; a form window of fixed size is
// sized only within the form's limits (unless the layer's setting 1001 is
// set) and has no grow box when both its width and height are fixed; a
// document does not become active while a window of a kind above 3 stands
// in front.  A window made with kSubWndNcCreateTag is latent: kept hidden
// and never activated while it has kLatentVisibleProperty.  While the
// layer's popup is open, a press in another window closes it and is
// swallowed.  A press on a window's frame while a modal window stands
// becomes the 'EXIT' click (PostExitClick), as it does on the main frame's.
intptr_t SubWndProc(TbxNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Installs them on the main frame, its MDI client and every toolbox window
// made from now on (from its creation on).
void InstallFrameProcedures();
