// VFormObject: the live counterpart of one object record.  The factory makes
// it, its form context owns it and deletes it with the form; the record
// keeps its id at byte 4 (FormObjectId) and the object keeps the record's
// handle, so each finds the other.
//
// The base serves every object type: geometry (definition, window and
// drawing rectangles), visibility and page membership, redraw marking,
// hidden state, moving, band filtering in list forms, the fonts of static
// texts, the event masks and methods, and the empty defaults of what active
// objects override.  The virtual operations are declared in their slot
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "forms/context/form_methods.h"
#include "forms/objects/cv_cache.h"
#include "forms/records/form_records.h"
#include "gui/split/form_split_iface.h"
#include "kernel/values/object.h"
#include "kernel/values/vvalue.h"
#include "platform/tbx_regions.h"
#include "processes/process_events.h"

class VFormContext;
class VFormObjectRef;
class VIntlMgr;
class saisierec;
struct ValueCell;

// A click as the entry context hands it to an object.
struct FormClick {
  TbxPoint where{0, 0};  // window coordinates
  uint16_t modifiers = 0;
  uint32_t when = 0;
  int16_t clicks = 1;  // 2 for a double click
};

// 256-bit character set (the keys the form handles itself).
struct FormKeySet {
  uint8_t bits[32] = {};
  void Set(uint8_t c) { bits[c / 8] |= uint8_t(1u << (c % 8)); }
  bool Has(uint8_t c) const { return (bits[c / 8] >> (c % 8) & 1u) != 0; }
};

class VFormObject : public VObject, public FormSplitObject {
 public:
  VFormObject(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormObject() override;
  VFormObject(const VFormObject&) = delete;
  VFormObject& operator=(const VFormObject&) = delete;

  // Live objects come from the platform's fixed blocks, so that the memory
  // layer's limits and injected failures reach the factory (which makes them
  // with new (std::nothrow) and skips a record whose object was refused).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;

  // ---- virtual operations, in slot order ----
  int16_t GetContentMarginH() override { return 0; }
  int16_t GetContentMarginV() override { return 0; }
  int16_t GetExtraWidth() override { return 0; }
  int16_t GetExtraHeight() override { return 0; }
  virtual void GetWindowRect(TbxRect* out);
  virtual void SetHidden(bool hidden, bool noRedraw, int32_t argument);
  virtual bool GetEditText(unsigned char* text) {
    if (text) text[0] = 0;
    return false;
  }
  virtual void SetValue(const ValueCell* /*value*/) {}
  virtual bool IsTextEntryKind() { return false; }
  virtual void GetRegion(const TbxRegion& shape, TbxRegion* target);
  virtual bool HitTest(TbxPoint point, bool flag);
  virtual void SetJustification(int16_t justification);
  virtual int16_t GetJustification();
  // The same for what a designation names within the object (a list box's
  // column or header); an object without parts of its own takes it whole.
  virtual void SetHiddenByRef(bool hidden, bool noRedraw, const VFormObjectRef* /*ref*/) {
    SetHidden(hidden, noRedraw, 0);
  }
  virtual void SetJustificationByRef(int16_t justification, const VFormObjectRef* /*ref*/) {
    SetJustification(justification);
  }
  virtual void GetFormat(unsigned char out[256]) { out[0] = 0; }
  virtual void SetFormat(TbxConstPString /*format*/) {}
  virtual void GetFormatText(unsigned char out[256]) { GetFormat(out); }
  virtual void SetFormatText(TbxConstPString format) { SetFormat(format); }
  virtual void SetFontId(int16_t font);
  virtual void SetFontSize(int16_t size);
  virtual void SetFontStyle(uint8_t style);
  virtual void SetColors(int32_t foreground, int32_t background);
  virtual bool IsEnterable() { return false; }
  virtual void SetEnterable(bool /*on*/) {}
  virtual void SetEntryFilter(TbxConstPString /*filter*/) {}
  // The choice list (its id; -1 none) of the object's entry information.
  virtual void SetChoiceList(int16_t list);
  virtual void SetScrollBars(bool /*horizontal*/, bool /*vertical*/) {}
  virtual void SelectItem(int32_t /*item*/) {}
  virtual void SetElementState(int32_t /*element*/, int32_t /*state*/) {}
  // The column a list box's rows are sorted by; -1 for other objects and an
  // unsorted list box.
  virtual int32_t GetSortColumn() const { return -1; }
  virtual bool MatchesRef(const VFormObjectRef* ref);
  virtual void ApplyColors() {}
  virtual void GetNavigationKeys(FormKeySet* out);
  virtual void GetEditCommandInfo(int32_t* /*out*/) {}
  virtual void UpdateIfMarked();
  virtual bool DispatchClick(const FormClick& click);
  // The drag a held press starts (see DispatchClick); true when it ran.
  bool StartDragFromClick(const FormClick& click);
  // After an object's own click: while the press is still held (and it is
  // not a contextual click), an object whose drag-and-drop properties
  // provide a flavour, or that is a drag source by its kind, is dragged
  // once the mouse leaves the slop; true when the drag ran.
  bool DragWhileHeld(const FormClick& click);
  virtual int32_t RunObjectMethod(int16_t code);
  virtual bool IsEventEnabled(int16_t code, int16_t* effective);
  virtual void GetPointerDesc(VPointerDesc* out);
  virtual void ShowTip() {}
  virtual int16_t GetMethodNumber();
  virtual bool GetEventMask(FormEventMask* out);
  virtual bool IsSameRadioGroup(VFormObject* /*other*/) { return false; }
  virtual void Undo() {}
  virtual void SpareEditCommand() {}
  virtual void Cut() {
    Copy();
    Clear();
  }
  virtual void Copy() {}
  virtual void Paste() {}
  virtual void Clear() {}
  virtual void SelectAll() {}
  virtual void SetSelection(int32_t /*start*/, int32_t /*end*/) {}
  virtual bool NeedsPainter() { return false; }
  // Draws the object into the current port: the static types by their type
  // (object_drawing.h); active objects draw in their classes.
  virtual void Draw(bool flag);
  virtual void DrawDefault() { Draw(true); }
  virtual void* GetTextEdit() { return nullptr; }
  virtual bool IsDragSource() { return false; }
  // The row of the object a drag dropped on at point (window coordinates):
  // objects with rows (list boxes) answer theirs, the others -1.
  virtual int32_t DropRowAt(TbxPoint /*point*/) { return -1; }
  virtual void SetCharFilter(TbxConstPString /*filter*/) {}
  virtual void Activate(bool /*on*/) {}
  virtual void SetActive(bool /*active*/, bool /*focus*/) {}
  virtual bool CanLeave(int16_t /*mode*/) { return true; }
  virtual void OnIdle() {}
  virtual void Click(const FormClick& /*click*/) {}
  virtual void MouseWheel(const ProcessEventRecord& /*event*/) {}
  virtual void MouseEnter(TbxPoint point);
  virtual void MouseLeave(TbxPoint point);
  virtual void MouseMove(TbxPoint point);
  virtual int16_t HandleKey(const ProcessEventRecord& /*event*/) { return 0; }
  virtual void BeginEntry(bool flag);
  virtual bool EndEntry(bool flag);
  virtual void SetRecordState(bool /*on*/) {}
  virtual void Show() {}
  virtual void Hide() {}
  virtual void HiddenChanged(bool /*hidden*/, int32_t /*argument*/) {}
  virtual void BoundsChanged(const TbxRect& /*old*/, const TbxRect& /*now*/) {}
  virtual bool ContainsPoint(TbxPoint point, bool flag);
  virtual bool IsActiveKind();
  // An active kind in a list's detail band takes part in a row by its row
  // rule (record byte 11: 0 every row, 1 selected rows, 2 the others).
  virtual bool IsActiveOnRow(int32_t row);
  virtual bool AcceptsFocusNow(int16_t /*mode*/) { return true; }
  virtual bool AcceptsFocusOnRow(int16_t /*mode*/, int32_t /*row*/) { return false; }
  // The cursor for the pointer at point (local): the arrow.
  virtual void ResetCursor(TbxPoint point);
  virtual bool RefreshValue();
  virtual void OffPageUpdate() {}

  // ---- non-virtual operations ----
  TbxRect GetDefinitionRect() const override;
  void GetDisplayRect(TbxRect* out);
  bool IsInHeaderBand(bool startsIn);
  bool IsInDetailBand(bool overlap);
  bool IsInBreakBand(bool overlap);
  bool IsInFooterBand(bool startsIn);
  void GetDrawRect(TbxRect* out);
  bool IsVisibleOnPage();
  bool IsActiveOnRowBase(int32_t row);
  bool AcceptsFocus(int16_t mode, int32_t row);
  void InvalidateIfShown(bool force);
  void MarkForRedraw(bool force);
  void UpdateBounds();
  bool MoveTo(const TbxRect& rect, bool redraw) override;
  bool MatchesFilter(int32_t mask) override;
  void AddDisplayRectToRegion(TbxRegion* region);
  void ScrollIntoView();
  bool IsCurrent();
  bool IsEntryObject();
  int32_t GetBorderStyle();
  void InsetByBorder(TbxRect* rect);
  int32_t GetAppearanceHandler();
  bool GetOrientation(bool* vertical) override;
  // What the form splitters read of the object: its resizing flags (record
  // byte 10; none for a splitter), whether it takes no part (hidden), the
  // sides already moved for an edge, and the matching of a designation.
  uint8_t GetResizingFlags() override;
  bool IsSplitExcluded() override { return IsHidden(); }
  uint8_t* MovedSides() override { return &movedSides_; }
  bool MatchesDesignation(const FormObjectRefBase* designation) override;
  TbxHandle GetEntryInfo(bool create);
  int32_t GetDragDropProperties();
  bool IsHidden() const { return ObjectHiddenBit(record_); }
  // Whether the appearance the object is drawn in (its record's, else the
  // current one) redraws it when the pointer is over it.
  bool AppearanceReactsToHover();
  bool hovered() const { return hovered_ != 0; }

  // Static texts and group boxes whose text holds references: the text
  // shown is the designed one with its references expanded again (for the
  // form's table and record); true when it changed.  A text without
  // references never changes.
  bool UpdateDynamicText();
  // Show and Hide inside the object's clip bracket.
  void ShowClipped();
  void HideClipped();

  // Events (the entry points of the data-entry machinery).
  int32_t RaiseEvent(int16_t code, int16_t syncMode);
  int16_t HandleKeyClipped(const ProcessEventRecord& event);
  void MouseWheelClipped(const ProcessEventRecord& event);
  void ActivateClipped(bool on);
  void SetActiveClipped(bool active, bool focus);
  void MouseEnterClipped(TbxPoint point);
  void MouseLeaveClipped(TbxPoint point);
  void MouseMoveClipped(TbxPoint point);
  bool CanLeaveClipped(int16_t mode);
  void EnterObject(bool flag);
  bool LeaveObject(bool ask, bool resetLanguage);
  void IdleIfVisible();

  TbxHandle record() const { return record_; }
  VFormContext* context() const { return context_; }
  int16_t page() const { return page_; }
  uint8_t type() const { return ObjectType(record_); }
  bool needs_redraw() const { return needsRedraw_ != 0; }
  void set_idle(bool on) { idle_ = on ? 1 : 0; }
  bool idle() const { return idle_ != 0; }
  uint32_t state_bits() const { return stateBits_; }
  void set_state_bits(uint32_t bits) { stateBits_ = bits; }
  int32_t value_stamp() const { return valueStamp_; }
  void set_value_stamp(int32_t stamp) { valueStamp_ = stamp; }
  VCVCache& row_cache() { return rowCache_; }
  int16_t method_nesting() const { return methodNesting_; }
  // The language id the record names (fields 124, variables 194, list boxes 118).
  int32_t LanguageId() const;

  // The 32-bit id a record keeps at byte 4, and the object of an id (null
  // for 0 or an id of no live object).
  uint32_t id() const { return id_; }
  static VFormObject* FromId(uint32_t id);
  // The live object at that address, null for an address that is none.
  static VFormObject* FindLive(const void* address);

 protected:
  // The row the list context is drawing, -1 outside list forms.
  int32_t DrawingRow();
  // Runs the object's method code for code (loaded on first use).
  int32_t RunOwnMethod(int16_t code);
  // Clears the record fields a text or group box object keeps (types 5, 20)
  // and marks for redraw when they changed.
  void SetTextField16(int32_t at, int16_t value);

  TbxHandle record_;
  VFormContext* context_ = nullptr;
  TbxHandle auxiliary_;
  ValueCell* valueCell_ = nullptr;
  VCVCache rowCache_;
  int16_t page_ = 0;
  uint8_t needsRedraw_ = 0;
  uint8_t hovered_ = 0;
  uint8_t idle_ = 0;
  uint8_t paintsItself_ = 0;
  TbxHandle sourceText_;
  TbxRect windowRect_{0, 0, 0, 0};
  int32_t valueStamp_ = -1;
  uint32_t stateBits_ = 0;
  FormMethodCode method_;
  int16_t methodNesting_ = 0;
  VIntlMgr* intl_ = nullptr;
  uint8_t movedSides_ = 0;

 private:
  uint32_t id_ = 0;
};

// Whether a record's object paints all of its rectangle (filled shapes,
// opaque texts, the active kinds).
bool IsOpaqueKind(TbxHandle record);
// The live object a record names, null when none.
VFormObject* FormObjectOfRecord(TbxHandle record);
// The event test on a bare record: a page set uses the form's mask, any
// other record asks its live object.
bool IsRecordEventEnabled(TbxHandle record, int16_t code, int16_t* effective);
// The event rule on a mask: codes 0 and 2 always; else the code's bit; a
// double click (13) not enabled is delivered as a click (4) when that is.
bool EventMaskEnables(const FormEventMask& mask, int16_t code, int16_t* effective);

// Brackets a call into an object's event operations: the entry window's
// port current and clipped to the object's drawing rectangle; restored on
// leaving.
// Shows cursor id (0 the arrow; an id without a cursor shows the arrow too)
// for the form of context, unless the pointer lies over another window that
// is busy.
void SetFormCursor(VFormContext* context, int16_t id);

class ObjectClipBracket {
 public:
  ObjectClipBracket(VFormObject* object, bool useIntersection);
  ~ObjectClipBracket();
  ObjectClipBracket(const ObjectClipBracket&) = delete;
  ObjectClipBracket& operator=(const ObjectClipBracket&) = delete;

 private:
  uint32_t savedPort_ = 0;
  bool portChanged_ = false;
  TbxRegion savedClip_;
  bool clipped_ = false;
};
