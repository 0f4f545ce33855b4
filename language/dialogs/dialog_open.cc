#include "language/dialogs/dialog_open.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/system/win32_utils_windows.h"
#include "kernel/system/window_placement.h"
#include "language/dialogs/dialog_positions.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/text_references.h"
#include "language/variables/language_task.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

int32_t gOpening = 0;

bool RectIsEmpty(const TbxRect& r) { return r.bottom <= r.top || r.right <= r.left; }

void CopyName(TbxConstPString from, unsigned char out[32]) {
  out[0] = std::min<uint8_t>(from[0], 31);
  std::memcpy(out + 1, from + 1, out[0]);
}

// 'Styl' 804: three entries 68 bytes apart, each a font name at 36, a size
// byte at 102 and a style byte at 103 (the first 36 bytes are not read).
constexpr int32_t kFontEntryStride = 68, kFontNameAt = 36, kFontSizeAt = 102, kFontStyleAt = 103;
constexpr int32_t kFontEntries = 3;

struct FontEntry {
  int16_t number = 0;
  int16_t size = 0;
  uint8_t style = 0;
};

FontEntry ReadFontEntry(const uint8_t* b, int32_t k) {
  const uint8_t* name = b + kFontNameAt + kFontEntryStride * k;
  FontEntry e;
  // A damaged length reads no further than the name's own field.
  const size_t length = std::min<size_t>(name[0], kFontSizeAt - kFontNameAt - 1);
  e.number = TbxFontGetNumber(std::string(reinterpret_cast<const char*>(name + 1), length));
  e.size = b[kFontSizeAt + kFontEntryStride * k];
  e.style = b[kFontStyleAt + kFontEntryStride * k];
  return e;
}

// The program has no visual themes: the replacement of a platform without them.
constexpr int32_t kFontReplacement = 1;

TbxNativeWindow gCurrentFormWindow = 0;

// The window becomes the form's: the modal window when its table entry is of
// kind 8, tagged as a dialog window, and given to the form.
void AttachDialogWindow(DialogContext* context, DialogEntryFields* fields, TbxNativeWindow window) {
  fields->window = window;
  if (WindowEntryData(window) == 8) SetModalWindow(window);
  WindowSendEvent(window, kDialogWindowType);
  context->engine->SetWindow(context->form, window);
}

}  // namespace

int32_t DialogsBeingOpened() { return gOpening; }

void GetFormObjectPictureSize(DialogContext* context, int16_t* width, int16_t* height) {
  *width = *height = 0;
  DialogFormInfo info;
  if (DialogFields(context) == nullptr || !context->engine->FormInfo(context->form, &info)) return;
  *width = info.width;
  *height = info.height;
}

bool WindowTakesMenus(TbxNativeWindow window) {
  if (window == 0 || WindowEntryIndex(window) == 0) return false;
  const int32_t kind = WindowEntryData(window);
  // No window record keeps a menu flag of its own in this program: every
  // other registered window takes the menus.
  return kind != 2 && kind != 3 && kind != 8;
}

TbxRect DialogWindowRect(const TbxRect& rect, int16_t windowKind, const DialogFormInfo& info,
                         const TbxRect* savedPosition, const TbxRect& screen,
                         int16_t toolBarHeight) {
  const int16_t width = info.width >= 1 ? info.width : info.objectsRight;
  const int16_t height = info.height >= 1 ? info.height : info.objectsBottom;
  TbxRect r = rect;
  if (!RectIsEmpty(r)) {
    if (info.designedWidth) r.right = int16_t(r.left + width);
    if (info.designedHeight) r.bottom = int16_t(r.top + height);
    CenterRectOnScreen(&r, &r);
    return r;
  }
  if (windowKind != 1 && savedPosition != nullptr) {
    r = *savedPosition;
    r.top = int16_t(r.top + toolBarHeight);
    r.bottom = int16_t(r.bottom + toolBarHeight);
  }
  if (RectIsEmpty(r) && r.right != kDialogUnplacedRight) {
    const int left = (screen.right - screen.left - width) / 2;
    const int top = (screen.bottom - screen.top - height - 20) / 3 + 20 + toolBarHeight;
    r = TbxRect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  }
  return r;
}

TbxNativeWindow CurrentFormWindow() { return gCurrentFormWindow; }
void SetCurrentFormWindow(TbxNativeWindow window) { gCurrentFormWindow = window; }

void OpenDialogWindow(DialogContext* context, int16_t windowDefinition, TbxConstPString title,
                      const TbxRect& rect, bool closeBox) {
  DialogEntryFields* fields = DialogFields(context);
  DialogFormInfo info;
  if (fields == nullptr || !context->engine->FormInfo(context->form, &info)) return;
  // A window prepared for this dialog is taken as it is (one closed since
  // is forgotten, and a window opened instead).
  LanguageTaskState* task = CurrentLanguageTask();
  const TbxNativeWindow prepared = task->nextDialogWindow;
  task->nextDialogWindow = 0;
  if (prepared != 0 && TbxNativeWindowExists(prepared)) {
    AttachDialogWindow(context, fields, prepared);
    return;
  }
  TbxRect screen{};
  GetScreenBounds(&screen, true);
  TbxRect saved{};
  const bool hasSaved = context->windowKind != 1 && RectIsEmpty(rect) &&
                        ReadDialogPosition(context->formName, &saved);
  TbxRect placed = DialogWindowRect(rect, context->windowKind, info, hasSaved ? &saved : nullptr,
                                    screen, ToolBarHeightForMode(-1));
  // The rectangle left to the window opening: this platform's windows have
  // no place or size of their own, so the window opens centred at the
  // form's size (kept as it came, it opened zero high and off the screen,
  // and nobody could see or answer the dialog).
  if (RectIsEmpty(placed) && placed.right == kDialogUnplacedRight)
    placed = DialogWindowRect(TbxRect{}, 1, info, nullptr, screen, ToolBarHeightForMode(-1));

  unsigned char windowTitle[256] = {};
  if (info.windowTitle[0] > 0) {
    std::memcpy(windowTitle, info.windowTitle, size_t(info.windowTitle[0]) + 1);
    if (windowTitle[0] > 1 && windowTitle[1] == ':') ExpandStringListReference(windowTitle);
  } else if (title != nullptr) {
    std::memcpy(windowTitle, title, size_t(title[0]) + 1);
  }

  int32_t kindCode = 0;
  bool visible = false, keepOnScreen = true, floating = false;
  int16_t definition = windowDefinition;
  switch (context->windowKind) {
    case 1:
      if (definition == 0 || definition == 8) {
        kindCode = 4;
        TbxNativeWindow front = 0;
        if (FrontWindowData(&front) > 3) definition = 1;
      }
      break;
    case 2:
      kindCode = 2;
      floating = true;
      break;
    case 3:
      kindCode = 3;
      visible = true;
      keepOnScreen = false;
      floating = true;
      break;
    default: break;
  }
  if (kindCode != 0 && GetNextWindowKind() < kindCode) SetNextWindowKind(kindCode);
  if (floating) SetCreatingFloatingWindows(true);
  const TbxNativeWindow window =
      OpenLanguageWindow(placed, keepOnScreen, windowTitle, visible, definition,
                         GetNextWindowKind(), kTbxWindowInFront, closeBox, 0);
  if (window != 0) fields->windowSetting = LanguageWindowSetting();
  if (floating) SetCreatingFloatingWindows(false);
  if (window == 0) return;
  AttachDialogWindow(context, fields, window);
}

void AdaptDialogFonts(DialogContext* context) {
  DialogEntryFields* fields = DialogFields(context);
  DialogFormInfo info;
  if (fields == nullptr || !context->engine->FormInfo(context->form, &info)) return;
  const TbxHandle fonts = TbxResourceGet(kDialogFontsType, kDialogFontsId);
  // Only a resource that holds the three entries is read.
  if (!fonts.id ||
      TbxHandleGetSize(fonts) < kFontStyleAt + kFontEntryStride * (kFontEntries - 1) + 1)
    return;
  const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(fonts));
  const FontEntry designed = ReadFontEntry(b, 0);
  const FontEntry chosen = ReadFontEntry(b, kFontReplacement);
  for (int16_t page = 1; page <= info.pageCount; ++page) {
    const int32_t count = context->engine->ObjectCount(context->form, page);
    for (int32_t i = 0; i < count; ++i) {
      DialogFormObject object;
      if (!context->engine->GetObject(context->form, page, i, &object)) continue;
      if (object.type != 5 && object.type != 9) continue;
      if (object.fontNumber != designed.number || object.fontSize != designed.size) continue;
      context->engine->SetObjectFont(context->form, page, i, chosen.number, chosen.size,
                                     uint8_t(object.style | chosen.style));
    }
  }
}

DialogContext* OpenDialogForm(TbxConstPString title, TbxConstPString formName, int16_t formNumber,
                              int16_t codeNumber, const TbxRect& rect, int16_t windowKind,
                              int16_t windowDefinition, bool closeBox, DialogContext* context,
                              bool keepHidden) {
  uint8_t flags[3];
  SaveRuntimeModeFlags(flags, true, true, false);
  LanguageTaskState* task = CurrentLanguageTask();
  VQzVariables* const saved = task->currentVariables;
  ++gOpening;
  if (context == nullptr) context = NewDialogContext(true);
  if (context != nullptr) {
    task->currentVariables = context->variables;
    DialogEntryFields* fields = DialogFields(context);
    int16_t formFile = context->resourceFile;
    bool opened = false;
    if (fields != nullptr &&
        context->engine->LoadFormByNumber(context->form, formNumber, codeNumber, &formFile)) {
      context->resourceFile = formFile;
      context->frameChain = nullptr;
      context->nesting = 0;
      context->windowKind = windowKind;
      context->formNumber = formNumber;
      fields->dialogLink = DialogIdOf(context);
      fields->currentObject = -1;
      const uint8_t modes[4] = {1, 0, 0, 1};
      std::memcpy(fields->modeBytes, modes, 4);
      CopyName(formName, context->formName);
      OpenDialogWindow(context, windowDefinition, title, rect, closeBox);
      // Open only with its window: a dialog nobody can see answers closed.
      opened = fields->window != 0;
    }
    if (opened) {
      context->closed = 0;
      TbxPortSet(TbxWindowPort(fields->window));
      const TbxNativeWindow outerFormWindow = gCurrentFormWindow;
      gCurrentFormWindow = fields->window;
      AdaptDialogFonts(context);
      ProcessEventRecord load;
      load.kind = kFormEventLoad;
      context->engine->HandleEvent(context->form, &load);
      if (!keepHidden) {
        WindowShowForProcess(fields->window);
        WindowSelect(fields->window);
      }
      gCurrentFormWindow = outerFormWindow;
    }
  }
  task->currentVariables = saved;
  --gOpening;
  RestoreRuntimeModeFlags(flags);
  return context;
}

DialogContext* OpenDialogByPName(TbxConstPString formName, TbxConstPString title,
                                 const TbxRect& rect, int16_t windowKind, int16_t windowDefinition,
                                 bool closeBox, DialogContext* context, bool keepHidden) {
  const TbxHandle form = TbxResourceGetNamed(kDialogFormType, formName);
  if (!form.id) return nullptr;
  int16_t number = 0;
  TbxResourceGetInfo(form, &number, nullptr, nullptr);
  // The compiled code is the form's own: looked for in the form's file only.
  const int16_t current = TbxResourceFileCurrent();
  const int16_t home = TbxResourceGetFile(form);
  if (home > 0) TbxResourceFileUse(home);
  const bool hasCode = home > 0 && TbxResourceGetLocal(kDialogCodeType, number).id != 0;
  TbxResourceFileUse(current);
  return OpenDialogForm(title, formName, number, hasCode ? number : 0, rect, windowKind,
                        windowDefinition, closeBox, context, keepHidden);
}

DialogContext* OpenDialogByName(const char* formName, const TbxRect& rect, int16_t windowKind,
                                int16_t windowDefinition, bool closeBox, DialogContext* context,
                                bool keepHidden) {
  unsigned char name[256];
  const size_t n = std::min<size_t>(std::strlen(formName), 255);
  name[0] = uint8_t(n);
  std::memcpy(name + 1, formName, n);
  return OpenDialogByPName(name, name, rect, windowKind, windowDefinition, closeBox, context,
                           keepHidden);
}
