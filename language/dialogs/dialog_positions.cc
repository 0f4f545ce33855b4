#include "language/dialogs/dialog_positions.h"

#include <cstring>

#include "kernel/system/window_placement.h"
#include "language/runtime/runtime_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/scope_savers.h"

namespace {

constexpr int32_t kRectBytes = 8;

void PutRect(uint8_t* b, const TbxRect& r) {
  const int16_t v[4] = {r.top, r.left, r.bottom, r.right};
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = uint8_t(uint16_t(v[i]) >> 8);
    b[2 * i + 1] = uint8_t(v[i]);
  }
}

TbxRect GetRect(const uint8_t* b) {
  int16_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = int16_t(uint16_t(b[2 * i] << 8 | b[2 * i + 1]));
  return TbxRect{v[0], v[1], v[2], v[3]};
}

// The position in the current resource file only.
bool ReadLocal(TbxConstPString formName, TbxRect* out) {
  const TbxHandle h = TbxResourceGetNamedLocal(kDialogPositionType, formName);
  if (!h.id || TbxHandleGetSize(h) < kRectBytes) return false;
  *out = GetRect(static_cast<const uint8_t*>(TbxHandleDeref(h)));
  return true;
}

// Reading makes no preferences file: a missing one holds no position.
bool ReadFromPreferences(TbxConstPString formName, TbxRect* out) {
  TbxFileSpec prefs;
  if (!UserPreferencesFileSpec(&prefs, false)) return false;
  const int16_t current = TbxResourceFileCurrent();
  const int16_t ref = TbxResourceFileOpenSpec(prefs, kTbxReadPerm);
  if (ref <= 0) return false;
  const bool found = ReadLocal(formName, out);
  TbxResourceFileClose(ref);
  TbxResourceFileUse(current);
  return found;
}

}  // namespace

bool ReadDialogPosition(TbxConstPString formName, TbxRect* out) {
  if (ReadFromPreferences(formName, out)) return true;
  if (!ResOpenAppFile(kTbxReadPerm)) return false;
  const bool found = ReadLocal(formName, out);
  ResCloseAppFile();
  return found;
}

bool WriteDialogPosition(TbxConstPString formName, const TbxRect& rect) {
  TbxFileSpec prefs;
  if (!UserPreferencesFileSpec(&prefs)) return false;
  const int16_t current = TbxResourceFileCurrent();
  const int16_t ref = TbxResourceFileOpenSpec(prefs, kTbxReadWritePerm);
  if (ref <= 0) return false;
  bool ok = false;
  TbxHandle h = TbxResourceGetNamedLocal(kDialogPositionType, formName);
  if (h.id) {
    TbxHandleSetSize(h, kRectBytes);
    if (TbxMemoryError() == kNoErr) {
      PutRect(static_cast<uint8_t*>(TbxHandleDeref(h)), rect);
      TbxResourceChanged(h);
      TbxResourceWrite(h);
      ok = TbxResourceError() == kNoErr;
    }
  } else {
    h = TbxHandleNew(kRectBytes);
    if (h.id) {
      PutRect(static_cast<uint8_t*>(TbxHandleDeref(h)), rect);
      TbxResourceAdd(h, kDialogPositionType, TbxResourceUniqueIdLocal(kDialogPositionType),
                     formName);
      ok = TbxResourceError() == kNoErr;
      if (!ok) TbxHandleDispose(h);
    }
  }
  if (ok) {
    TbxResourceFileUpdate(ref);
    ok = TbxResourceError() == kNoErr;
  }
  TbxResourceFileClose(ref);
  TbxResourceFileUse(current);
  return ok;
}

void SaveDialogPosition(DialogContext* context, TbxRect* out) {
  if (context == nullptr || context->windowKind == 1) return;
  const TbxNativeWindow window = DialogWindow(context);
  if (window == 0) return;
  StPortSetter port(TbxWindowPort(window));
  TbxRect rect{};
  if (!GetWindowNormalGlobalRect(window, &rect)) return;
  WriteDialogPosition(context->formName, rect);
  if (out != nullptr) *out = rect;
}
