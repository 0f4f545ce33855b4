// The window searches of the language windows: which window counts as the
// language's front window, the keep-on-screen rule of a new language window
// and its opening through the platform.
#pragma once

#include <cstdint>

#include "platform/tbx_toolbox_windows.h"

// Walking from the front visible window: the first visible window that is
// not special (kind 14), not the MDI client and not floating; else the front
// visible window.
TbxNativeWindow FirstLanguageWindow();
// Walking from the platform's front window: the first visible window whose
// table kind is not 3.
TbxNativeWindow FrontLanguageWindow();
// The first visible non-special window of the current process, else 0.
TbxNativeWindow FrontProcessOwnWindow();
// The first visible window that is not a special window of another process,
// else the front visible window.
TbxNativeWindow FrontNonSpecialWindow();
// The same, keeping special windows whose platform reference value is
// kKeptSpecialRefCon.
constexpr int32_t kKeptSpecialRefCon = -1111;
TbxNativeWindow FrontNonSpecialWindowByRef();

// The keep-on-screen rule: unless the title bar strip (20 to 8 pixels above
// the content's top, across its width) meets the screen area (screen moved
// down by 20), the rectangle moves to a top of toolBarHeight + 50 and a left
// of 20, keeping its size.  Rectangles with a bottom below -999 stay.
TbxRect KeepTitleBarOnScreen(const TbxRect& rect, const TbxRect& screen, int16_t toolBarHeight);

// Opens a language window through the platform's window call (so through the
// event-call patches): the next-window kind, the keep-on-screen rule, marked
// as a language window.  The window, 0 when it cannot be made.
TbxNativeWindow OpenLanguageWindow(const TbxRect& rect, bool keepOnScreen, TbxConstPString title,
                                   bool visible, int16_t definitionId, int32_t kind,
                                   TbxNativeWindow behind, bool closeBox, int32_t refCon);
// Whether the next window made is a language window (taken by the window
// creation, which clears it).
bool TakeNextLanguageWindowMark();
// Marks the next window made as a language window, as OpenLanguageWindow
// does (the tooltip's: registered so, and not moved below the toolbar).
void MarkNextLanguageWindow();

// The 16-bit window setting the language windows hold at the moment (0 at
// start); a dialog's form records it when its window opens.
int16_t LanguageWindowSetting();
void SetLanguageWindowSetting(int16_t setting);
