#include "chart/module/editor/ct_tool_clicks.h"

#include <cstdlib>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/dialogs/ct_chart_menu.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_context_menu.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_rulers.h"
#include "chart/module/editor/ct_tools.h"
#include "chart/module/editor/ct_track_scroll.h"
#include "chart/module/editor/ct_tracking.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/editor/ct_window_parts.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int16_t kDocumentWindowKind = 8, kDialogWindowKind = 2;
constexpr int16_t kClickSlop = 4;  // pixels between the clicks of a double click
constexpr int16_t kXorMode = 10;
constexpr int32_t kDefaultTextFrame = 204800;  // 200 pixels
constexpr int32_t kMinTextWidth = 18432;       // 18 pixels
// The marching patterns of the marquee: pattern k's row r is byte
// (r + k) mod 8 of these.
constexpr uint8_t kMarchingRows[8] = {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1};

uint16_t Modifiers() { return TbxInputModifiers(); }
bool ShiftDown() { return (Modifiers() & kTbxShiftKey) != 0; }
bool OptionDown() { return (Modifiers() & kTbxOptionKey) != 0; }
bool CommandDown() { return (Modifiers() & kTbxCmdKey) != 0; }
// The control key: the keyboard map's key 0x3B.  The platform's contextual
// click, the right button, counts as a control-click too.
bool ControlDown() {
  uint8_t keys[16] = {};
  TbxKeyboardGetState(keys);
  return ((keys[0x3B / 8] >> (0x3B % 8)) & 1) != 0 || (TbxNativePhysicalButtons() & 2) != 0;
}

bool In(const TbxRect& r, TbxPoint p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

uint16_t Flags(TbxHandle o) {
  const CtDocObject* d = CtObjectOf(o);
  return d != nullptr ? d->flags : 0;
}

TbxHandle SelectionMembers(CtArea* area) {
  return area->selectionGroup ? CtObjectHandleField(area->selectionGroup, kCtGroupMembers)
                              : TbxHandle{};
}

void InvalidateHandles(CtArea* area, TbxHandle object) {
  const TbxRect r = CtSelectionFrame(area, object);
  if (r.bottom > r.top && r.right > r.left) CtInvalidateRect(area, r);
}

bool EventInMask(CtArea* area, int16_t code) {
  return code > 0 && code <= 32 && (area->eventMask & (1u << (code - 1))) != 0;
}

TbxPattern Marching(int k) {
  TbxPattern p{};
  for (int r = 0; r < 8; ++r) p.rows[r] = kMarchingRows[(r + k) % 8];
  return p;
}

// The context menu is offered while the object menu's first item is.
bool ContextMenuEnabled(const CtArea* area) {
  return (area->menuEntries[kCtContextMenuIndex].enableMask >> 1 & 1) != 0;
}

TbxRect Between(TbxPoint a, TbxPoint b) {
  return TbxRect{int16_t(std::min(a.v, b.v)), int16_t(std::min(a.h, b.h)),
                 int16_t(std::max(a.v, b.v)), int16_t(std::max(a.h, b.h))};
}

// The window whose port the area draws in.
bool IsAreaWindow(CtArea* area, TbxWindow window) {
  if (window == 0) return false;
  const TbxPort port = TbxWindowGetPort(window);
  return port != 0 && (port == area->chartWindow || port == area->hostWindow);
}

// A new object of a creation tool enters the document (Part of the tool
// click): selected, drawn, with its undo step.
void AddCreated(CtArea* area, TbxHandle object, bool traced) {
  if (CtAddObject(area, object) != 0) {
    CtInvalidateObject(area, object);
    CtDisposeObject(area, &object);
    return;
  }
  CtMarkChanged(area);
  CtSetObjectSelected(area, true, object);
  if (traced && area->editor.lineStyle.fill.kind == 0) CtInvalidateObject(area, object);
  else CtInvalidateRect(area, CtSelectionFrame(area, object));
  CtRebuildSelection(area);
  TbxHandle list{};
  if (CtNewObjectList(1, &list) == 0) {
    CtListPut(list, 0, object);
    CtBeginListUndo(area, kCtUndoCreate, list);
  }
  area->editor.pendingEvent = kCtEventCreated;
}

}  // namespace

// ---- The click state ----------------------------------------------------------

void CtNoteClick(CtArea* /*area*/, uint32_t when, TbxPoint where) {
  CtGlobals* g = gCtGlobals;
  if (g == nullptr) return;
  CtClickState& c = g->clicks;
  const bool inTime = c.noted && std::abs(where.h - c.where.h) <= kClickSlop &&
                      std::abs(where.v - c.where.v) <= kClickSlop &&
                      when - c.when <= TbxDoubleClickTicks();
  const bool d = c.doubleClick != 0, t = c.tripleClick != 0;
  const bool triple = d && inTime && !(t && inTime);
  const bool dbl = inTime && !triple && !(t && inTime);
  c.tripleClick = triple;
  c.doubleClick = dbl;
  c.when = when;
  c.where = where;
  c.noted = 1;
}

bool CtIsDoubleClick() { return gCtGlobals != nullptr && gCtGlobals->clicks.doubleClick; }
bool CtIsTripleClick() { return gCtGlobals != nullptr && gCtGlobals->clicks.tripleClick; }

// ---- Window parts -------------------------------------------------------------

void CtMouseDown(CtArea* area, const TbxEvent& event) {
  TbxWindow window = 0;
  const int16_t part = TbxWindowFind(event.where, &window);
  if (part == kTbxInMenuBar) {
    if (gCtGlobals != nullptr) gCtGlobals->commandOrigin = kCtOriginMenu;
    const int32_t chosen = TbxMenuSelect(event.where);
    if ((chosen & 0xFFFF) != 0) CtDoMenuSelection(area, chosen);
    TbxMenuHighlight(0);
    return;
  }
  if (part == kTbxInSysWindow || !IsAreaWindow(area, window)) return;
  const bool document = TbxWindowGetKind(window) == kDocumentWindowKind;
  switch (part) {
    case kTbxInGrow:
      if (!document) return;
      if (area->layout.barsShown) {
        CtGrowWindow(window, area, event.where);
        return;
      }
      // Without scroll bars the size box is part of the content.
      [[fallthrough]];
    case kTbxInContent:
      CtNoteClick(area, event.when, event.where);
      CtClickContent(window, area, event.where);
      return;
    case kTbxInDrag: CtDragWindow(area, event.where, window); return;
    case kTbxInGoAway:
      if (TbxWindowTrackGoAway(window, event.where)) CtCloseBoxClick(window, area);
      return;
    case kTbxInZoomIn:
    case kTbxInZoomOut:
      if (TbxWindowTrackBox(window, event.where, part) && document)
        CtZoomWindow(window, part, area);
      return;
    default: return;
  }
}

void CtClickContent(TbxWindow window, CtArea* area, TbxPoint where) {
  const int16_t kind = TbxWindowGetKind(window);
  if (kind == kDialogWindowKind) {
    CtCommitUndo(area);
    if (TbxWindowFront() != window) TbxWindowSelect(TbxNativeWindow(window));
    return;
  }
  if (kind != kDocumentWindowKind) return;
  if (TbxWindowFront() != window) {
    TbxWindowSelect(TbxNativeWindow(window));
    return;
  }
  // The click in the window's own coordinates: a scroll bar's, or the
  // area's.
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(window));
  TbxPoint local = where;
  TbxPointGlobalToLocal(&local);
  if (!CtClickControl(area, window, local)) CtClickInArea(area, local);
  if (saved == 0 || TbxPortExists(saved)) TbxPortSet(saved);
}

// ---- Clicks in the drawing area ------------------------------------------------

void CtClickInArea(CtArea* area, TbxPoint p) {
  CtEditorState& e = area->editor;
  if (In(area->contentRect, p)) {
    const bool form = area->kind == kCtAreaForm;
    if (form) TbxPortClipRect(area->contentRect);
    CtLongPoint doc{};
    CtPortToDocPoint(area, p, &doc);
    e.lastClickDocH = doc.h;
    e.lastClickDocV = doc.v;
    CtToolClick(area, p);
    if (form) TbxPortClipRect(area->areaRect);
    return;
  }
  if (area->layout.chartButtonShown && In(area->layout.chartButton, p)) {
    CtClickChartBox(area, p);
  } else if (area->layout.toolStripShown && CtToolAtPoint(area, p, nullptr) >= 0) {
    CtTrackToolStrip(area);
  } else if (area->layout.hRulerShown || area->layout.vRulerShown) {
    CtClickRulerCorner(area, p);
  }
}

void CtToolClick(CtArea* area, TbxPoint p) {
  if (CommandDown()) area->editor.pendingEvent = kCtEventCommandClick;
  const int16_t tool = area->editor.tool;
  if (gCtGlobals == nullptr || tool < 0 || tool >= kCtToolCount) return;
  const CtToolEntry& entry = gCtGlobals->toolEntries[tool];
  if (entry.creationKind != kCtToolNoCreation) {
    CtCreateWithTool(area, p, entry.creationKind);
  } else if (entry.subKind[0] == 0) {
    CtArrowClick(area, p);
  } else {
    CtTextToolClick(area, p);
  }
}

void CtArrowClick(CtArea* area, TbxPoint p) {
  CtHitRecord hit{};
  bool found = false;
  if (area->selectionGroup)
    found = CtHandleAt(area, p, SelectionMembers(area), area->editor.handleMode, &hit);
  if (!found) {
    if (const TbxHandle o = CtObjectAt(area, p, area->objectList)) {
      hit = CtHitRecord{};
      hit.kind = kCtHitBody;
      hit.body = 1;
      hit.object = o;
      found = true;
    }
  }
  if (found) CtClickObject(area, p, hit);
  else CtMarqueeSelect(area, p);
}

void CtClearChartParts(CtArea* area) {
  const TbxHandle members = SelectionMembers(area);
  for (int32_t i = 0; i < CtListCount(members); ++i) {
    const TbxHandle o = CtListAt(members, i);
    if (CtObjectKindOf(o) == kCtChart && CtClearChartPart(o, area)) InvalidateHandles(area, o);
  }
}

void CtClickObject(CtArea* area, TbxPoint p, const CtHitRecord& hit) {
  const TbxHandle o = hit.object;
  const bool wasSelected = (Flags(o) & kCtSelected) != 0;
  const bool shift = ShiftDown(), option = OptionDown(), command = CommandDown();
  const bool control = ControlDown();
  if (!hit.body) {
    if (!wasSelected) return;
    if (hit.kind != kCtHitPoint) {
      CtTrackResize(area, o, p, hit.handlePoint, hit.handleRect, hit.hRole, hit.vRole);
    } else if (!(command && option) && CtObjectKindOf(o) == kCtLine) {
      CtTrackLineEnd(area, o, p, hit.handlePoint, int16_t(hit.pointIndex - 1));
    }
    return;
  }
  if (shift) {
    // Shift toggles the object alone; nothing moves.
    CtClearChartParts(area);
    CtSetObjectSelected(area, !wasSelected, o);
    InvalidateHandles(area, o);
    CtRebuildSelection(area);
    return;
  }
  bool mayMove = !command && !control;
  if (wasSelected && CtObjectKindOf(o) == kCtChart && CtListCount(SelectionMembers(area)) == 1) {
    if (control) CtPopUpChartTypes(area, o, p);
    else if (CtClickSelectedChart(area, p, command, o)) mayMove = false;
  } else if (!wasSelected) {
    CtDeselectAll(area);
    CtSetObjectSelected(area, true, o);
    InvalidateHandles(area, o);
    CtRebuildSelection(area);
  }
  if (CtIsDoubleClick()) {
    area->editor.pendingEvent = kCtEventDoubleClick;
    if (EventInMask(area, kCtEventDoubleClick)) return;  // the host's method alone reacts
    if (gCtGlobals != nullptr) gCtGlobals->commandOrigin = kCtOriginDoubleClick;
    CtCommitUndo(area);
    if (CtObjectKindOf(o) == kCtChart) CtChartObjectOptions(area, o);
    return;
  }
  if (mayMove) CtTrackMove(area, p);
}

bool CtClickSelectedChart(CtArea* area, TbxPoint p, bool commandDown, TbxHandle chart) {
  int32_t part = 0;
  if (commandDown) CtChartPartAt(area, &part, p, chart);
  CtChartRec* c = CtChartOf(CtChartOfObject(chart));
  if (c == nullptr) return false;
  const int32_t selected = c->selKind;
  if (part == selected) {
    if (part == 0) return false;
    const TbxRect before = CtObjectFrame(area, chart);
    if (CtTrackChartPart(area, p, chart)) {
      CtBeginUndo(area, kCtUndoChartPart);
      CtInvalidateRect(area, before);
      CtInvalidateObject(area, chart);
    }
    return true;
  }
  InvalidateHandles(area, chart);
  c->selKind = int16_t(part);
  InvalidateHandles(area, chart);
  return true;
}

bool CtTrackMarquee(CtArea* area, TbxPoint start, TbxRect* out) {
  *out = TbxRect{};
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    TbxEventsFlush(1 << kTbxMouseUp, 0);
    return false;
  }
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxPenMode(kXorMode);
  int k = 0;
  TbxRect frame = Between(start, mouse);
  TbxPenPat(Marching(k));
  TbxRectFrame(frame);
  uint32_t drawn = TbxTickCount();
  CtDragScroll scroll(area);
  CtLongPoint anchor{};
  CtPortToDocPoint(area, start, &anchor);
  while (TbxMouseButtonHeld()) {
    TbxMouseGetLocal(&mouse);
    CtFollowRulerMarks(area, mouse, true, false);
    if (scroll.Due(mouse)) {
      // The start goes with the document.
      TbxRectFrame(frame);
      scroll.Scroll();
      CtDocToPortPoint(area, anchor, &start);
      frame = Between(start, mouse);
      TbxRectFrame(frame);
      continue;
    }
    const TbxRect now = Between(start, mouse);
    const bool changed = now.top != frame.top || now.left != frame.left ||
                         now.bottom != frame.bottom || now.right != frame.right;
    if (!changed && TbxTickCount() - drawn <= 4) continue;
    TbxRectFrame(frame);
    if (!changed) k = (k + 1) % 8;
    frame = now;
    TbxPenPat(Marching(k));
    TbxRectFrame(frame);
    drawn = TbxTickCount();
  }
  TbxMouseGetLocal(&mouse);
  TbxRectFrame(frame);
  TbxPenStateSet(pen);
  TbxEventsFlush(1 << kTbxMouseUp, 0);
  *out = Between(start, mouse);
  return out->right > out->left && out->bottom > out->top;
}

void CtMarqueeSelect(CtArea* area, TbxPoint p) {
  TbxRect rect{};
  const bool shift = ShiftDown();
  if (!CtTrackMarquee(area, p, &rect)) {
    // A plain click in empty space.
    CtChooseTool(area, kCtToolArrow);
    if (!shift) {
      CtDeselectAll(area);
      CtSetHandleMode(area, 2);
    }
    return;
  }
  const bool touchByDefault = gCtGlobals != nullptr && (gCtGlobals->prefs[0] & 0x80) != 0;
  const bool touching = touchByDefault ? !ControlDown() : CommandDown();
  CtSelectInRect(area, touching, !shift, int16_t(shift ? 2 : 1), rect);
  if (!area->selectionGroup) CtChooseTool(area, kCtToolArrow);
}

void CtCreateWithTool(CtArea* area, TbxPoint p, uint8_t creationKind) {
  CtCommitUndo(area);
  CtDeselectAll(area);
  const bool locked = area->editor.toolLocked != 0;
  const int16_t tool = area->editor.tool;
  const CtToolEntry& entry = gCtGlobals->toolEntries[tool];
  TbxHandle object{};
  if (creationKind == kCtToolTraced) {
    if (entry.subKind[1] == 0) CtTrackNewLine(area, &object, p);
    else if (entry.subKind[1] == 1) CtTrackNewPolygon(area, &object, p);
    if (object) CtApplyCurrentStyle(area, object);
  } else if (creationKind == kCtToolDraggedFrame && entry.prototype) {
    if (CtDuplicateObject(area, entry.prototype, &object) == 0 && object) {
      CtApplyCurrentStyle(area, object);
      CtTrackNewFrame(area, &object, p);
    }
  }
  if (object) AddCreated(area, object, creationKind == kCtToolTraced);
  if (!locked) CtChooseTool(area, kCtToolArrow);
}

// ---- The text tool ---------------------------------------------------------------

namespace {

// The frame a drag from the click spans (document units); false for a
// release before the drag threshold or a frame under 18 pixels wide.
bool TrackTextFrame(CtArea* area, TbxPoint start, CtLongRect* out) {
  TbxPoint mouse{};
  bool moved = false, released = false;
  CtWaitDragStart(area, start, &mouse, &moved, &released);
  if (!moved) {
    TbxEventsFlush(1 << kTbxMouseUp, 0);
    return false;
  }
  TbxPenState pen{};
  TbxPenStateGet(&pen);
  TbxPenReset();
  TbxPenMode(kXorMode);
  TbxRect frame = Between(start, mouse);
  TbxRectFrame(frame);
  CtDragScroll scroll(area);
  CtLongPoint anchor{};
  CtPortToDocPoint(area, start, &anchor);
  for (bool last = false;;) {
    TbxMouseGetLocal(&mouse);
    CtFollowRulerMarks(area, mouse, true, false);
    if (scroll.Due(mouse)) {
      // The start goes with the document, as the marquee's does.
      TbxRectFrame(frame);
      scroll.Scroll();
      CtDocToPortPoint(area, anchor, &start);
      frame = Between(start, mouse);
      TbxRectFrame(frame);
    }
    const TbxRect now = Between(start, mouse);
    if (now.top != frame.top || now.left != frame.left || now.bottom != frame.bottom ||
        now.right != frame.right) {
      TbxRectFrame(frame);
      frame = now;
      TbxRectFrame(frame);
    }
    if (last) break;
    last = !TbxMouseButtonHeld();
  }
  TbxRectFrame(frame);
  TbxPenStateSet(pen);
  TbxEventsFlush(1 << kTbxMouseUp, 0);
  CtPortToDocRect(area, frame, out);
  return out->right - out->left >= kMinTextWidth;
}

// A new text object at the click: the frame dragged out, or one of 200
// pixels with its top the font's ascent above the click; a styled record in
// the current text attributes.
TbxHandle NewTextAtClick(CtArea* area, TbxPoint p) {
  const CtEditorState& e = area->editor;
  CtLongRect frame{};
  if (!TrackTextFrame(area, p, &frame)) {
    CtLongPoint click{};
    CtTrackPoint(area, p, &click);
    const int32_t top = click.v + CtPixelsToUnits(e.textSize);
    frame = CtLongRect{top, click.h, top - kDefaultTextFrame, click.h + kDefaultTextFrame};
  }
  TbxRect port{};
  CtDocToPortRect(area, frame, &port);
  TbxTextFont(e.textFont);
  TbxTextSize(e.textSize);
  TbxTextFace(e.textFace);
  const TbxRect view{port.top, port.left, int16_t(port.top + 32000), port.right};
  const TbxTextEdit edit = TbxTextEditNewStyled(port, view);
  if (edit == 0) return {};
  TbxHandle object{};
  if (CtMakeTextObject(area, edit, &object) != 0) return {};
  // The record makes the object at the document's origin: it goes to the
  // frame's corner.
  const CtLongRect made = CtObjectOf(object)->bounds;
  CtMoveObject(area, frame.left - made.left, frame.top - made.top, object);
  return object;
}

}  // namespace

void CtTextToolClick(CtArea* area, TbxPoint p) {
  // Text is laid out and edited at zoom 1.0 only.
  if (area->view.zoom != kCtZoomOne) return;
  CtLongPoint doc{};
  CtPortToDocPoint(area, p, &doc);
  const TbxHandle text = CtTextObjectAt(area, doc, area->editedText, area->objectList);
  if (text && text == area->editedText && OptionDown() && ContextMenuEnabled(area)) {
    CtShowContextMenu(area, p, ShiftDown());
    return;
  }
  if (text && text == area->editedText) {
    CtEditedTextClick(area, p, ShiftDown());
    return;
  }
  CtCommitUndo(area);
  CtDeselectAll(area);
  TbxHandle object = text;
  if (!object) {
    object = NewTextAtClick(area, p);
    if (!object) return;
    if (CtAddObject(area, object) != 0) {
      CtInvalidateObject(area, object);
      CtDisposeObject(area, &object);
      return;
    }
    CtMarkChanged(area);
    area->editor.pendingEvent = kCtEventCreated;
  }
  CtSetObjectSelected(area, true, object);
  CtBeginTextEdit(area, object);
  CtRebuildSelection(area);
  if (text) CtEditedTextClick(area, p, ShiftDown());
}

// ---- Beside the drawing area -------------------------------------------------------

void CtClickChartBox(CtArea* area, TbxPoint /*p*/) {
  const TbxHandle members = SelectionMembers(area);
  const bool oneChart =
      CtListCount(members) == 1 && CtObjectKindOf(CtListAt(members, 0)) == kCtChart;
  if (!oneChart) {
    // Without a single chart the box makes a new one.
    CtNewChartCommand(area, 0);
    CtInvalidateContent(area);
    return;
  }
  const TbxRect& box = area->layout.chartButton;
  CtPopUpChartTypes(area, CtListAt(members, 0), TbxPoint{box.top, box.left});
}

int16_t CtToolAtPoint(CtArea* area, TbxPoint p, TbxRect* out) {
  for (int16_t t = 0; t < kCtToolCount; ++t) {
    if (!In(area->layout.toolButtons[t], p)) continue;
    if (!area->editor.toolEnabled[t]) return -1;
    if (out != nullptr) *out = area->layout.toolButtons[t];
    return t;
  }
  return -1;
}

void CtTrackToolStrip(CtArea* area) {
  CtEditorState& e = area->editor;
  const int16_t before = e.tool;
  TbxPoint mouse{};
  int16_t lit = -1;
  for (;;) {
    TbxMouseGetLocal(&mouse);
    const int16_t under = CtToolAtPoint(area, mouse, nullptr);
    if (under != lit) {
      if (lit >= 0) e.toolHighlighted[lit] = 0;
      if (under >= 0) e.toolHighlighted[under] = 1;
      lit = under;
    }
    if (!TbxMouseButtonHeld()) break;
  }
  TbxEventsFlush(1 << kTbxMouseUp, 0);
  if (lit >= 0) e.toolHighlighted[lit] = 0;
  TbxMouseGetLocal(&mouse);
  const int16_t tool = CtToolAtPoint(area, mouse, nullptr);
  if (tool < 0) return;
  const bool dbl = CtIsDoubleClick();
  if (tool != before) CtChooseTool(area, tool);
  e.tool = tool;
  e.toolLocked = tool > 1 && dbl ? 1 : 0;
  if (tool == kCtToolArrow && dbl) {
    CtDeselectAll(area);
    CtSetHandleMode(area, 2);
  }
}

void CtChooseTool(CtArea* area, int16_t tool) {
  if (tool < 0 || tool >= kCtToolCount) return;
  CtEditorState& e = area->editor;
  if (area->layout.toolStripShown) {
    CtInvalidateRect(area,
                     area->layout.toolButtons[e.tool >= 0 && e.tool < kCtToolCount ? e.tool : 0]);
    CtInvalidateRect(area, area->layout.toolButtons[tool]);
  }
  e.tool = tool;
  e.toolLocked = 0;
  if (tool == kCtToolArrow && area->editedText) CtEndTextEdit(area, area->editedText);
  if (gCtGlobals != nullptr && gCtGlobals->toolEntries[tool].creationKind != kCtToolNoCreation)
    CtDeselectAll(area);
  CtSetHandleMode(area, 2);
}

void CtSetHandleMode(CtArea* area, int16_t mode) {
  if (area->editor.handleMode == mode) return;
  area->editor.handleMode = mode;
  if (area->selectionGroup) CtInvalidateObject(area, area->selectionGroup);
}
