#include "drawing/looks/appearance_manager.h"

#include "drawing/appearance/element_drawing.h"
#include "drawing/painters/vpainter.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/shell_glue.h"

namespace {

std::unique_ptr<VI_Manager> gManager;

const VI_Handler* HandlerOrCurrent(const VI_Handler* handler) {
  return handler ? handler : VI_CurrentHandler();
}

}  // namespace

void VI_Handler::SetColors(int32_t fore, int32_t back) const {
  TbxRGBForeColor(Color48Of(ResolveColorIndex(fore)));
  TbxRGBBackColor(Color48Of(ResolveColorIndex(back)));
}

VI_Manager::VI_Manager() {
  for (int16_t i = 0; i < kLastAppearanceIndex; ++i)
    handlers_[size_t(i)] = std::make_unique<VI_Handler>(int16_t(i + 1));
}

VI_Handler* VI_Manager::GetHandler(int16_t appearanceIndex) {
  const int16_t index = VLookHandler(appearanceIndex).GetAppearanceIndex();
  return handlers_[size_t(index - 1)].get();
}

int16_t VI_Manager::GetAppearanceIndex(const VI_Handler* handler) {
  return handler ? handler->GetAppearanceIndex() : kDefaultAppearanceIndex;
}

VI_Handler* VI_Manager::Current() {
  const int32_t wanted = CurrentAppearance();
  if (wanted != followed_) {
    followed_ = wanted;
    SetCurrent(int16_t(wanted));
  }
  return handlers_[size_t(current_ - 1)].get();
}

int16_t VI_Manager::SetCurrent(int16_t appearanceIndex) {
  current_ = (appearanceIndex >= kFirstAppearanceIndex && appearanceIndex <= kLastAppearanceIndex)
                 ? appearanceIndex
                 : kDefaultAppearanceIndex;
  return current_;
}

VI_Manager* VI_GetManager() { return gManager.get(); }

void VI_CreateManager() {
  if (!gManager) gManager = std::make_unique<VI_Manager>();
}

void DeleteVIManager() { gManager.reset(); }

VI_Handler* VI_CurrentHandler() { return gManager ? gManager->Current() : nullptr; }

int16_t VI_SetCurrentAppearance(int16_t appearanceIndex) {
  if (!gManager) return kDefaultAppearanceIndex;
  gManager->Current();  // the database's byte is taken first, so this choice stands
  return gManager->SetCurrent(appearanceIndex);
}

int16_t VI_SetCurrentAppearance() { return VI_SetCurrentAppearance(int16_t(CurrentAppearance())); }

int16_t VI_GetAppearanceIndex(const VI_Handler* handler) {
  const VI_Handler* h = HandlerOrCurrent(handler);
  return h ? h->GetAppearanceIndex() : kDefaultAppearanceIndex;
}

VLookHandler* GetCurrentColorTable() {
  VI_Handler* h = VI_CurrentHandler();
  return h ? h->GetLook() : nullptr;
}

const VLookHandler& CurrentLookOrDefault() {
  if (const VLookHandler* look = GetCurrentColorTable()) return *look;
  static const VLookHandler fallback(kDefaultAppearanceIndex);
  return fallback;
}

uint32_t CurrentLookColor(int32_t colorIndex) {
  return CurrentLookOrDefault().GetTableColor(colorIndex);
}

bool IsWindowsAppearanceSetting() {
  const int16_t index = VI_GetAppearanceIndex(nullptr);
  return index == 4 || index == 5 || index == kDefaultAppearanceIndex;
}

void VI_SetColors(int32_t fore, int32_t back, const void* /*object*/, bool /*flag*/) {
  const VI_Handler* h = VI_CurrentHandler();
  if (h) {
    h->SetColors(fore, back);
  } else {
    VI_Handler(kDefaultAppearanceIndex).SetColors(fore, back);
  }
}

void VI_SetForeColorByIndex(int32_t colorIndex, const VI_Handler* handler) {
  const VI_Handler* h = HandlerOrCurrent(handler);
  const VLookHandler fallback(kDefaultAppearanceIndex);
  TbxRGBForeColor(
      Color48Of(h ? h->ResolveColorIndex(colorIndex) : fallback.GetTableColor(colorIndex)));
}

void VI_SetBackColorByIndex(int32_t colorIndex, const VI_Handler* handler) {
  const VI_Handler* h = HandlerOrCurrent(handler);
  const VLookHandler fallback(kDefaultAppearanceIndex);
  TbxRGBBackColor(
      Color48Of(h ? h->ResolveColorIndex(colorIndex) : fallback.GetTableColor(colorIndex)));
}

void VI_DrawObjectFrame(int16_t kind, const TbxRect& rect, int16_t state) {
  VScreenPainter painter(TbxPortGet());
  DrawObjectFrame(painter, kind, VRect::FromTbx(rect), state);
}
