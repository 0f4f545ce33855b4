#include "shell/dialogs/language_window_services.h"

#include <cstring>
#include <memory>
#include <new>

#include "commands/host/drag_property_services.h"
#include "commands/host/language_window_services.h"
#include "shell/dialogs/area_windows.h"
#include "platform/tbx_memory.h"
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

// The language window whose area reference this is; null for 0 or none.
LanguageWindowEntry* WindowCarrying(int32_t reference) {
  const int16_t index = reference != 0 ? LanguageWindowIndexByForm(reference) : 0;
  return index > 0 ? LanguageWindowAt(index) : nullptr;
}

// 524 on a language window: a copy of the block, or none; a copy that
// cannot be made leaves the old properties.
bool SetWindowDragProperties(int32_t reference, const uint8_t* block, int32_t size) {
  LanguageWindowEntry* entry = WindowCarrying(reference);
  if (entry == nullptr) return false;
  if (block == nullptr) {
    entry->dragProperties.reset();
    return true;
  }
  auto properties = std::unique_ptr<VDragDropProperties>(new (std::nothrow) VDragDropProperties);
  if (properties && properties->SetFrom(block, size)) entry->dragProperties = std::move(properties);
  return true;
}

// 525 on a language window: a new handle with the block, none without.
bool WindowDragProperties(int32_t reference, TbxHandle* out) {
  *out = TbxHandle();
  const LanguageWindowEntry* entry = WindowCarrying(reference);
  if (entry == nullptr) return false;
  if (const VDragDropProperties* p = entry->dragProperties.get()) {
    *out = TbxHandleNew(p->GetBlockSize());
    if (*out) std::memcpy(TbxHandleDeref(*out), p->GetBlock(), size_t(p->GetBlockSize()));
  }
  return true;
}

}  // namespace

void InstallLanguageWindowServices() {
  SetHostLanguageWindowServices({&Retitle, &Open, &Close});
  SetLanguageWindowDragCarrier({&SetWindowDragProperties, &WindowDragProperties});
}

void RemoveLanguageWindowServices() {
  SetHostLanguageWindowServices({});
  SetLanguageWindowDragCarrier(HostDragCarrier{});
}
