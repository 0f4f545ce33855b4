#include "drawing/appearance/vi_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/appearance/element_drawing.h"
#include "drawing/appearance/rich_elements.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"

namespace {

// The part of the inside an indicator's value reaches, in pixels.
int32_t IndicatorFill(const VIObj& o, int32_t width) {
  if (o.maximum <= o.minimum || width <= 0) return 0;
  const int64_t v = o.value < o.minimum ? o.minimum : o.value > o.maximum ? o.maximum : o.value;
  return int32_t((v - o.minimum) * width / (int64_t(o.maximum) - o.minimum));
}

void DrawIndicator(VPainter& p, const VIObj& o) {
  p.SetFillColorIndex(kLookBackground);
  p.PaintRect(o.rect.GetLeft(), o.rect.GetTop(), o.rect.GetWidth(), o.rect.GetHeight());
  DrawBevel(p, o.rect, true);
  VRect inner = o.rect;
  inner.Inset(2, 2);
  const int32_t filled = IndicatorFill(o, inner.GetWidth());
  if (filled > 0) {
    p.SetFillColorIndex(kLookSelectedBack);
    p.PaintRect(inner.GetLeft(), inner.GetTop(), filled, inner.GetHeight());
  }
}

void DrawDial(VPainter& p, const VIObj& o) {
  p.SetFillColorIndex(kLookBackground);
  p.PaintRect(o.rect.GetLeft(), o.rect.GetTop(), o.rect.GetWidth(), o.rect.GetHeight());
  DrawBevel(p, o.rect, true);
  // The needle turns through the upper half from the left (the minimum).
  const double span = o.maximum > o.minimum ? double(o.maximum) - o.minimum : 1;
  const double v = o.value < o.minimum ? o.minimum : o.value > o.maximum ? o.maximum : o.value;
  const double angle = 3.14159265358979323846 * (v - o.minimum) / span;
  const int32_t cx = o.rect.GetLeft() + o.rect.GetWidth() / 2;
  const int32_t cy = o.rect.GetBottom() - 3;
  const int32_t radius = std::max(1, std::min(o.rect.GetWidth() / 2, o.rect.GetHeight()) - 4);
  p.SetPenColorIndex(kLookText);
  p.DrawLine(cx, cy, cx - int32_t(std::lround(radius * std::cos(angle))),
             cy - int32_t(std::lround(radius * std::sin(angle))));
}

}  // namespace

VI_Handler* VIObj::Handler() const { return handler ? handler : VI_CurrentHandler(); }

void VI_Handler::DrawObject(VPainter& p, VIObj& o) {
  const int16_t previous = p.SetColorTable(GetAppearanceIndex());
  const bool pressed = o.state & kVIPressed;
  const char* title = o.title.c_str();
  {
    // Dimmed: text and marks in the dimmed text colour, still legible.
    const DimmedElementScope dim((o.state & kVIDimmed) != 0);
    switch (o.drawKind) {
      case kVIPushButton:
        DrawLookElement(p, 4, pressed ? kElementStatePushed : 0, o.rect, title);
        break;
      case kVICheckBox:
        DrawLookElement(p, 13, o.value ? kElementStateHighlighted : 0, o.rect, title);
        break;
      case kVIRadioButton:
        DrawLookElement(p, 14, o.value ? kElementStateHighlighted : 0, o.rect, title);
        break;
      case kVIFrameOnly: DrawObjectFrame(p, 0, o.rect, 0); break;
      case kVIColumnHeader:
        DrawLookElement(p, 39, pressed ? kElementStatePushed : 0, o.rect, title);
        break;
      case kVIIndicator: DrawIndicator(p, o); break;
      case kVIDial: DrawDial(p, o); break;
      case kVITabControl:
        if (o.tabs) DrawTabControlElement(p, o.rect, *o.tabs);
        break;
      case kVIBevelButton:
        DrawBevelButtonElement(p, o.rect, o.title, pressed || o.value == 1);
        break;
      case kVIButtonGrid: DrawButtonGridElement(p, o.rect, o.columns, o.rows, o.value); break;
      default: DrawElementOutline(p, o.rect, title);
    }
  }
  if ((o.state & kVIDefaultButton) && o.drawKind == kVIPushButton) {
    // The default button: one more dark frame outside its own.
    p.SetPenColorIndex(kLookFrame);
    p.FrameRectWH(o.rect.GetLeft() - 1, o.rect.GetTop() - 1, o.rect.GetWidth() + 2,
                  o.rect.GetHeight() + 2);
  }
  if (o.state & kVIFocused) DrawObjectFrame(p, 0, o.rect, 1);
  p.SetColorTable(previous);
}

bool VI_Handler::DrawElement(VPainter& painter, int16_t element, int16_t state, const VShape& rect,
                             const char* text) {
  return DrawLookElement(painter, element, state, rect, text);
}

namespace {

// How far (in pixels, either way) a drag source's press moves to drag.
constexpr int16_t kDragSlop = 3;

bool MovedOff(TbxPoint start, TbxPoint p) {
  return std::abs(p.h - start.h) >= kDragSlop || std::abs(p.v - start.v) >= kDragSlop;
}

}  // namespace

bool VI_Handler::TrackObject(VIObj& o) {
  if (o.state & kVIDimmed) return false;
  TbxPoint local{}, global{};
  // Taken before the loop too: a release that came before tracking began
  // is placed by the port's origin these give.
  TbxMouseGetLocal(&local);
  TbxMouseGetGlobal(&global);
  bool inside = false, first = true;
  const uint16_t before = o.state;
  const TbxPoint start = local;
  while (TbxMouseButtonHeld()) {
    TbxMouseGetLocal(&local);
    TbxMouseGetGlobal(&global);
    if ((before & kVIDragSource) && MovedOff(start, local)) {
      o.state = before;
      o.Draw();
      return false;
    }
    const bool now = o.rect.Contains(VPoint{local.h, local.v});
    if (now != inside || first) {
      first = false;
      inside = now;
      o.state = uint16_t(inside ? (before | kVIPressed) : (before & ~kVIPressed));
      o.Draw();
    }
  }
  // Where the button came up (the first waiting mouse-up), in local terms.
  TbxPoint up{};
  if (tbx::WaitingMouseUp(&up)) {
    local.h = int16_t(up.h - (global.h - local.h));
    local.v = int16_t(up.v - (global.v - local.v));
  } else {
    TbxMouseGetLocal(&local);
  }
  o.state = before;
  o.Draw();
  return o.rect.Contains(VPoint{local.h, local.v});
}

void VI_Handler::ApplyObjectColors(const VIObj& o, int16_t state) const {
  const bool dimmed = (o.state & kVIDimmed) || state == 2;
  SetColors(dimmed ? kLookDimmedText : kLookText, kLookFace);
}

void VIObj::Draw(VPainter* painter) {
  VI_Handler* h = Handler();
  VScreenPainter own(TbxPortGet());
  VPainter& p = painter ? *painter : own;
  if (h) {
    h->DrawObject(p, *this);
  } else {
    VI_Handler(kDefaultAppearanceIndex).DrawObject(p, *this);
  }
}

bool VIObj::Track() {
  VI_Handler* h = Handler();
  if (h) return h->TrackObject(*this);
  VI_Handler fallback(kDefaultAppearanceIndex);
  return fallback.TrackObject(*this);
}

void VIObj::DrawFrame(VPainter* painter, bool focused) {
  VScreenPainter own(TbxPortGet());
  DrawObjectFrame(painter ? *painter : own, 0, rect, focused ? 1 : 0);
}

void VIObj::GetColors(uint32_t* fore, uint32_t* back) const {
  const VI_Handler* h = Handler();
  const VLookHandler look(h ? h->GetAppearanceIndex() : kDefaultAppearanceIndex);
  *fore = look.GetTableColor((state & kVIDimmed) ? kLookDimmedText : kLookText);
  *back = look.GetTableColor(drawKind == kVIIndicator ? kLookBackground : kLookFace);
}

VRect VIObj::GetContentRect() const {
  VRect inner = rect;
  inner.Inset(2, 2);
  return inner;
}

void InitThermometerIObj(const VRect& rect, VIObj* object) {
  if (!object) return;
  object->rect = rect;
  object->drawKind = kVIIndicator;
  object->minimum = 0;
  object->maximum = 100;
  object->value = 0;
}

void DrawIndicatorObject(VIObj* object, int32_t minimum, int32_t maximum, int32_t /*step*/,
                         int32_t value, int32_t /*reserved*/, int16_t /*format*/) {
  if (!object) return;
  object->minimum = minimum;
  object->maximum = maximum;
  object->value = value;
  object->Draw();
}
