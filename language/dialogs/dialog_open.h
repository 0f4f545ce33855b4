// Opening a dialog: its form looked up by name, loaded into the context's
// data-entry context, its window opened and placed, its fonts adapted and
// its load event sent.
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_context.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

constexpr TbxResType kDialogFormType = TbxFourCC("FOQz");
constexpr TbxResType kDialogCodeType = TbxFourCC("CCQz");
constexpr TbxResType kDialogFontsType = TbxFourCC("Styl");
constexpr int16_t kDialogFontsId = 804;
constexpr uint32_t kDialogWindowType = TbxFourCC("DLQz");
// An empty rectangle whose right is this is left to the window opening.
constexpr int16_t kDialogUnplacedRight = -10000;

// The form name as a zero-terminated text; the name is also the title.
DialogContext* OpenDialogByName(const char* formName, const TbxRect& rect, int16_t windowKind,
                                int16_t windowDefinition, bool closeBox, DialogContext* context,
                                bool keepHidden);
// Looks the form ('FOQz' of that name) up, and its compiled code ('CCQz' of
// the same number in the form's own file only), then OpenDialogForm.  Null
// when there is no such form (a given context is left as it was).
DialogContext* OpenDialogByPName(TbxConstPString formName, TbxConstPString title,
                                 const TbxRect& rect, int16_t windowKind, int16_t windowDefinition,
                                 bool closeBox, DialogContext* context, bool keepHidden);
// Loads form formNumber (with code codeNumber, 0 none) into the context (a
// new one with fresh variables when none is given) and, when it loads, opens
// and shows the window (unless keepHidden) and sends the load event.  The
// context; it stays closed when the form does not load (no forms layer, no
// such form): callers close it as usual.  Null only when no context could be
// made.  The process's variables and flags are as before on return.
DialogContext* OpenDialogForm(TbxConstPString title, TbxConstPString formName, int16_t formNumber,
                              int16_t codeNumber, const TbxRect& rect, int16_t windowKind,
                              int16_t windowDefinition, bool closeBox, DialogContext* context,
                              bool keepHidden);
// Opens the context's window for its loaded form and attaches it; a window
// prepared for the next dialog in the process's record (nextDialogWindow) is
// taken instead (and the record's field cleared).  The form records the
// language windows' setting of the moment (windowSetting) with a window it
// opens.

void OpenDialogWindow(DialogContext* context, int16_t windowDefinition, TbxConstPString title,
                      const TbxRect& rect, bool closeBox);
// The rectangle the window of a form of that size opens at: rect when it is
// not empty (sized by the form as it asks, then placed on the screen); else
// for kinds other than 1 the saved position (savedPosition, null for none),
// moved down by the toolbar; else centred across and a third of the free
// height down, 20 lower, below the toolbar.
TbxRect DialogWindowRect(const TbxRect& rect, int16_t windowKind, const DialogFormInfo& info,
                         const TbxRect* savedPosition, const TbxRect& screen,
                         int16_t toolBarHeight);
// Replaces, in every text and variable object of the form, the designed font
// of 'Styl' 804 by its replacement for this platform (no visual themes here).
// Nothing without the resource, or when it is too short for three entries.
void AdaptDialogFonts(DialogContext* context);
// The form's width and height (the size its window opens with); 0, 0
// without a loaded form.
void GetFormObjectPictureSize(DialogContext* context, int16_t* width, int16_t* height);
// The current form window: the dialog window while a dialog's form loads
// and is shown (the outer one again afterwards); 0 none.
TbxNativeWindow CurrentFormWindow();
void SetCurrentFormWindow(TbxNativeWindow window);
// How many dialogs are being opened at the moment (nested openings count).
int32_t DialogsBeingOpened();

// Whether a window takes the menu bar: false for a window without an entry in
// the window table and for windows of kinds 2, 3 and 8.
bool WindowTakesMenus(TbxNativeWindow window);
