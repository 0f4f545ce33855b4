#include "forms/controls/control_drawing.h"

#include <string>

#include "drawing/appearance/element_drawing.h"
#include "drawing/appearance/vi_obj.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/painters/vpainter.h"
#include "drawing/services/drawing_services.h"
#include "forms/context/form_context.h"
#include "forms/context/form_list_context.h"
#include "forms/controls/combo_popup.h"
#include "forms/controls/control_clicks.h"
#include "forms/controls/control_entry.h"
#include "forms/controls/form_control.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/controls/tab_control.h"
#include "forms/controls/text_scroll.h"
#include "forms/entry/filtered_text_edit.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/object_drawing.h"
#include "forms/objects/object_lists.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_options.h"
#include "platform/tbx_ports.h"

namespace {

constexpr uint8_t kPopupMenu = 5;
constexpr uint8_t kHighlightButton = 9;
constexpr uint8_t kThermometer = 12, kDial = 14;
constexpr uint8_t kTabControl = 16, kButtonGrid = 22;
// The thermometer's bounds without parameters.
constexpr double kDefaultMaximum = 100;

VRect ToVRect(const TbxRect& r) { return VRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void SetControlFont(VFormObject_Control* c) {
  const TbxHandle rec = c->record();
  TbxTextFont(ObjGet16(rec, kVarFontNumber));
  const int16_t size = ObjGet16(rec, kVarFontSize);
  TbxTextSize(size > 0 ? size : 12);
  TbxTextFace(ObjGet8(rec, kVarStyle));
}

// A painter on the current port with the control's font size.
void PrepareFont(VPainter& p, VFormObject_Control* c) {
  const int16_t size = ObjGet16(c->record(), kVarFontSize);
  p.SetFontSize(size > 0 ? size : 12);
  p.SetBold((ObjGet8(c->record(), kVarStyle) & 1) != 0);
}

bool FormIsActive(VFormObject_Control* c) { return FormContextIsActive(c->context()); }

// The edit's alignment (1 left, 2 centre, 3 right) of a drawing
// justification (-2 left, 1 centre, -1 right).
int16_t AlignmentOf(int16_t justification) {
  switch (justification) {
    case 1: return 2;
    case -1: return 3;
    default: return 1;
  }
}

// The control's text through its display edit or the shared hidden edit,
// with the settings of the control: its font, style, colours and alignment, and the option word
// of its shape (one line when the area is lower than one and a half lines).
bool RenderControlText(VFormObject_Control* c, const std::string& text, const TbxRect& r,
                       int16_t justification) {
  const TbxHandle rec = c->record();
  const bool field = c->type() == kFormObjField;
  SharedEditSettings want;
  want.font = ObjGet16(rec, field ? kFieldFontNumber : kVarFontNumber);
  const int16_t size = ObjGet16(rec, field ? kFieldFontSize : kVarFontSize);
  want.size = size > 0 ? size : int16_t(12);
  want.style = ObjGet8(rec, field ? kFieldStyle : kVarStyle) & 0x0F;
  want.alignment = AlignmentOf(justification);
  const TbxPortColor fore = TbxPortForeColor(), back = TbxPortBackColor();
  want.textColor = fore.source == TbxColorSource::kRGB ? RgbOf(fore.rgb) : 0x000000;
  want.background = back.source == TbxColorSource::kRGB ? RgbOf(back.rgb) : 0xFFFFFF;
  const TbxFontMetrics m = TbxFontMetricsOf(want.font, want.size, want.style);
  const int32_t line = m.ascent + m.descent + m.leading;
  uint32_t options = ObjGet8(rec, field ? kFieldTransparent : kVarTransparent) ? 64 : 0;
  if (want.font == 102) options |= 0x200;
  options |= 2 * (r.bottom - r.top) < 3 * line ? 16u : 0x80085u;
  want.options = options;
  // The object's own display edit; in a list form's rows the kept row edit
  // (also for the other rows while one is in entry), else the shared one.
  VFilteredTextEdit* edit = c->entry_edit() ? c->kept_row_edit() : c->current_edit();
  if (!edit) return RenderThroughSharedEdit(want, text, r, nullptr);
  const bool changed = edit->AllText() != text;
  return RenderThroughEdit(edit, c->display_settings(), want, changed ? &text : nullptr, r, nullptr,
                           nullptr);
}

// Whether the control is drawn as the entered object: outside a list's
// rows always; in a list only on the row in entry, since its edit and
// focus ring belong to that row (the other rows show their kept values).
bool DrawnAsEntered(VFormObject_Control* c) {
  const auto* list = dynamic_cast<const VFormListContext*>(c->context());
  return !list || list->drawing_row() < 0 || list->entry_row() == list->drawing_row();
}

// The value as text in the object's display format, drawn in its area.
void DrawVariableText(VFormObject_Control* c, const TbxRect& r) {
  const TbxHandle rec = c->record();
  ColorSaver colors;
  FontSaver font;
  SetObjectPortColors(ObjGet32(rec, kVarForeColor), ObjGet32(rec, kVarBackColor));
  if (!ObjGet8(rec, kVarTransparent)) TbxRectErase(r);
  SetControlFont(c);
  TbxTextMode(kTbxSrcOr);
  // A text area with a scroll bar shows its text from its first line on.
  TbxRect shown;
  const TbxRect t = ScrolledTextRect(c, r, &shown);
  ClipSaver clip;
  clip.ClipToRect(shown);
  std::string text;
  int16_t alignment = 0;
  c->GetValueAsDisplayText(&text, &alignment, true);
  int16_t j = ObjGet8(rec, kVarJustification) != 0
                  ? RecordJustificationToAlign(ObjGet8(rec, kVarJustification))
                  : int16_t(alignment == 9 ? -1 : -2);
  if (!RenderControlText(c, text, t, j)) {
    TbxRect inner = t;
    inner.left = int16_t(inner.left + 2);
    inner.right = int16_t(inner.right - 2);
    DrawTextInRect(text, inner, j);
  }
}

void DrawArea(VFormObject_Control* c, const TbxRect& r) {
  if (DrawnAsEntered(c) && DrawEntryEdit(c, r)) return;
  ValueCell v;
  c->GetValue(&v, nullptr, true);
  if (v.type == kValPicture) {
    unsigned char format[256];
    c->GetFormat(format);
    // The layer's picture options, as the picture values ask, for the
    // drawing only.
    const int32_t opaque = TbxLayerOptionGet(kLayerOptionOpaquePictures);
    const int32_t transparent = TbxLayerOptionGet(kLayerOptionTransparentPictures);
    TbxLayerOptionSet(kLayerOptionOpaquePictures, 0);
    TbxLayerOptionSet(kLayerOptionTransparentPictures, 1);
    DrawPictureInFormat(CellStorage(v), r, PictureFormatNumber(format), c->IsCurrent());
    TbxLayerOptionSet(kLayerOptionOpaquePictures, opaque);
    TbxLayerOptionSet(kLayerOptionTransparentPictures, transparent);
  } else {
    DrawVariableText(c, r);
  }
  ValueClear(&v);
}

void DrawBoundControl(VFormObject_Control* c, uint16_t extraState) {
  VIObj o;
  BindControlIObj(c, &o);
  o.state |= extraState;
  if (!FormIsActive(c)) o.state |= kVIDimmed;
  VScreenPainter painter(TbxPortGet());
  PrepareFont(painter, c);
  o.Draw(&painter);
}

// Whether a push button is drawn as the default one: a default button
// (28) unless another button is entered; a plain one while it is entered.
bool DrawsAsDefault(VFormObject_Control* c) {
  saisierec* entry = c->context()->GetEntryContext();
  VFormObject* current = entry ? entry->GetCurrentObject() : nullptr;
  const int16_t look = VI_GetAppearanceIndex(nullptr);
  if (c->SubKind() == kVarKindDefaultButton) {
    if (look == 4) return false;
    if (!current || current == c) return true;
    const uint8_t k = VariableSubKind(current->record());
    return ObjectType(current->record()) != kFormObjVariable ||
           (k != kVarKindButton && k != kVarKindDefaultButton);
  }
  if (look == 4 || look == 5) return false;
  return current == c;
}

void DrawPopupValue(VFormObject_Control* c, const TbxRect& r) {
  unsigned char format[256];
  c->GetFormat(format);
  if (FormatIsMarker(format)) return;
  TbxRect frame = r;
  frame.right = int16_t(frame.right - 1);
  frame.bottom = int16_t(frame.bottom - 1);
  TbxPenReset();
  TbxRectErase(frame);
  TbxRectFrame(frame);
  // The one-pixel shadow below and to the right.
  TbxPenMoveTo(int16_t(frame.left + 1), frame.bottom);
  TbxPenLineTo(frame.right, frame.bottom);
  TbxPenLineTo(frame.right, int16_t(frame.top + 1));
  ValueCell v;
  c->GetValue(&v, nullptr, true);
  std::string text;
  if (IsArrayType(v.type)) GetObjectDisplayText(format, CellCurrent(v), v, &text);
  ValueClear(&v);
  TbxRect inner = frame;
  inner.left = int16_t(inner.left + 4);
  inner.top = int16_t(inner.top + 1);
  FontSaver font;
  SetControlFont(c);
  DrawTextInRect(text, inner, -2);
  if (c->LacksValue()) DrawAreaEmbossed(r);
}

void DrawIndicator(VFormObject_Control* c, const TbxRect& r) {
  unsigned char format[256];
  c->GetFormat(format);
  double minimum = 0, maximum = kDefaultMaximum;
  ParseIndicatorParameters(std::string(reinterpret_cast<const char*>(format + 1), format[0]), ";",
                           &minimum, &maximum, nullptr, nullptr, nullptr, nullptr);
  if (IsNotGivenReal(minimum)) minimum = 0;
  if (IsNotGivenReal(maximum)) maximum = kDefaultMaximum;
  VIObj o;
  BindControlIObj(c, &o);
  o.drawKind = c->SubKind() == kDial ? kVIDial : kVIIndicator;
  o.title.clear();
  o.minimum = int32_t(minimum);
  o.maximum = int32_t(maximum);
  o.value = int32_t(c->GetValueAsReal());
  if (!FormIsActive(c)) o.state |= kVIDimmed;
  o.rect = ToVRect(r);
  o.Draw();
}

// The frame around a control with a border, or the focus ring of the
// entered one.
void DrawControlFrame(VFormObject_Control* c, const TbxRect& r) {
  const uint8_t k = c->SubKind();
  if (k == kVarKindComboBox || k == kVarKindDefaultButton || k == kVarKindSplitter) return;
  const bool current = c->IsCurrent() && DrawnAsEntered(c);
  if (c->GetBorderStyle() == 0 && !current) return;
  VScreenPainter painter(TbxPortGet());
  VIObj frame(kVIFrameOnly, ToVRect(r), "");
  frame.DrawFrame(&painter, current && FormIsActive(c));
}

void DrawVariable(VFormObject_Control* c, const TbxRect& r) {
  const uint8_t k = c->SubKind();
  switch (k) {
    case kVarKindEnterable:
    case kVarKindNonEnterable: DrawArea(c, r); break;
    case kVarKindButton:
    case kVarKindDefaultButton: {
      ClipSaver clip;
      clip.ClipToRect(TbxRect{int16_t(r.top - 5), int16_t(r.left - 5), int16_t(r.bottom + 5),
                              int16_t(r.right + 5)});
      DrawBoundControl(c, DrawsAsDefault(c) ? uint16_t(kVIDefaultButton) : uint16_t(0));
      break;
    }
    case kVarKindRadio:
    case kVarKindCheckBox: DrawBoundControl(c, 0); break;
    case kVarKindBevelButton:
    case kVarKindBevelCheckBox:
    case kVarKindBevelRadio: Draw3DButton(c, r); break;
    case kPopupMenu: DrawPopupValue(c, r); break;
    case kVarKindDropDown:
    case kVarKindComboBox:
    case kVarKindPopupMenu: DrawArrayPopupObject(c, r); break;
    case kTabControl: DrawTabControl(c); break;
    case kButtonGrid: DrawButtonGridObject(c, r); break;
    case kVarKindInvisibleButton:
      if (c->LacksValue()) DrawAreaEmbossed(r);
      break;
    case kHighlightButton:
      if (c->LacksValue()) DrawAreaEmbossed(r);
      else if (c->GetValueAsBoolean()) TbxRectInvert(r);
      break;
    case kThermometer:
    case 13:
    case kDial: DrawIndicator(c, r); break;
    case kVarKindSplitter: {
      VScreenPainter painter(TbxPortGet());
      painter.SetFillColorIndex(kLookFace);
      painter.PaintRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
      DrawBevel(painter, ToVRect(r), false);
      break;
    }
    default: break;
  }
  DrawControlFrame(c, r);
}

void DrawField(VFormObject_Control* c, const TbxRect& r) {
  const TbxHandle rec = c->record();
  if (c->GetValueType() == kValBoolean) {
    // A boolean field shows a check box titled with its format text.
    VIObj o;
    BindControlIObj(c, &o);
    o.drawKind = kVICheckBox;
    o.value = c->GetValueAsBoolean() ? 1 : 0;
    if (!FormIsActive(c)) o.state |= kVIDimmed;
    VScreenPainter painter(TbxPortGet());
    o.Draw(&painter);
    return;
  }
  ColorSaver colors;
  SetObjectPortColors(ObjGet32(rec, kFieldForeColor), ObjGet32(rec, kFieldBackColor));
  if (!ObjGet8(rec, kFieldTransparent)) TbxRectErase(r);
  std::string text;
  int16_t alignment = 0;
  c->GetValueAsDisplayText(&text, &alignment, true);
  FontSaver font;
  TbxTextFont(ObjGet16(rec, kFieldFontNumber));
  const int16_t size = ObjGet16(rec, kFieldFontSize);
  TbxTextSize(size > 0 ? size : 12);
  TbxTextFace(ObjGet8(rec, kFieldStyle));
  TbxRect shown;
  const TbxRect t = ScrolledTextRect(c, r, &shown);
  ClipSaver clip;
  clip.ClipToRect(shown);
  const bool entered = DrawnAsEntered(c);
  const int16_t justification = alignment == 9 ? -1 : -2;
  // Outside entry through the field's display edit; a field of a list's
  // rows draws its text straight.
  if (!(entered && DrawEntryEdit(c, r)) &&
      !((c->entry_edit() ? c->kept_row_edit() : c->current_edit()) &&
        RenderControlText(c, text, t, justification)))
    DrawTextInRect(text, t, justification);
  clip.Restore();
  const bool current = c->IsCurrent() && entered;
  if (c->GetBorderStyle() != 0 || current) {
    VScreenPainter painter(TbxPortGet());
    VIObj frame(kVIFrameOnly, ToVRect(r), "");
    frame.DrawFrame(&painter, current && FormIsActive(c));
  }
}

}  // namespace

bool DrawTextThroughEdit(VFormObject_Control* c, const std::string& text, const TbxRect& r,
                         int16_t justification) {
  if (DrawnAsEntered(c) && DrawEntryEdit(c, r)) return true;
  if (!(c->entry_edit() ? c->kept_row_edit() : c->current_edit())) return false;
  return RenderControlText(c, text, r, justification);
}

void DrawControlByKind(VFormObject_Control* control, bool /*force*/) {
  if (control->IsHidden()) return;
  TbxRect r;
  control->GetDisplayRect(&r);
  TbxPenState pen;
  TbxPenStateGet(&pen);
  if (control->type() == kFormObjVariable) DrawVariable(control, r);
  else if (control->type() == kFormObjField) DrawField(control, r);
  TbxPenStateSet(pen);
}
