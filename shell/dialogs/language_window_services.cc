#include "shell/dialogs/language_window_services.h"

#include "commands/host/language_window_services.h"
#include "shell/dialogs/area_windows.h"
#include "shell/windows/control_routines.h"

namespace {

// A language window of the host's kind 8 (definition 255).
constexpr int16_t kKind8Definition = 255;

int16_t Retitle(int32_t form, TbxNativeWindow window, TbxConstPString title) {
  int16_t index = form != 0 ? LanguageWindowIndexByForm(form) : 0;
  if (index <= 0 && window != 0) index = LanguageWindowIndex(window);
  LanguageWindowEntry* entry = index > 0 ? LanguageWindowAt(index) : nullptr;
  if (entry == nullptr) return 0;
  // An empty title: the window's default one, the name of its area.
  WindowSetTitle(entry->window, title != nullptr && title[0] != 0 ? title : entry->areaName);
  return index;
}

TbxNativeWindow Open(TbxConstPString name, const TbxRect& rect, TbxConstPString title) {
  return OpenAreaWindow(name, rect, title, kKind8Definition, true);
}

int16_t Close(int32_t form) {
  const int16_t index = form != 0 ? LanguageWindowIndexByForm(form) : 0;
  LanguageWindowEntry* entry = index > 0 ? LanguageWindowAt(index) : nullptr;
  if (entry == nullptr) return 0;
  LanguageWindowClose(entry->window, false);
  return index;
}

}  // namespace

void InstallLanguageWindowServices() { SetHostLanguageWindowServices({&Retitle, &Open, &Close}); }

void RemoveLanguageWindowServices() { SetHostLanguageWindowServices({}); }
