// What the form splitters, the form extent and the object matching read of a
// form and its objects.  The forms lie above this layer: their live objects
// implement FormSplitObject and their form contexts FormSplitContext, so that
// the pane model and the matching run on the real objects without this
// layer including the forms.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct ValueCell;

// Resizing flags of an object (a byte of its definition).
enum : uint8_t {
  kResizeMoveH = 1,
  kResizeGrowH = 2,
  kResizeMoveV = 4,
  kResizeGrowV = 8,
};

// Sides in an object's moved-sides byte.
enum : uint8_t {
  kMovedLeft = 1,
  kMovedRight = 2,
  kMovedTop = 4,
  kMovedBottom = 8,
};

// A designation of objects (by pointer or by name) made by the form; opaque
// here: only the form's objects read it (the forms' object reference derives
// from it).
class FormObjectRefBase {
 protected:
  ~FormObjectRefBase() = default;
};

class FormSplitObject {
 public:
  // Form coordinates of the object's definition.
  virtual TbxRect GetDefinitionRect() const = 0;
  // Whether the object is a splitter (an active object of a splitter kind);
  // *vertical gets its orientation (taller than wide).
  virtual bool GetOrientation(bool* vertical) = 0;
  // kResize* bits; 0 for a splitter.
  virtual uint8_t GetResizingFlags() = 0;
  // Objects marked excluded take no part in splitting.
  virtual bool IsSplitExcluded() = 0;
  virtual int16_t GetContentMarginH() = 0;
  virtual int16_t GetContentMarginV() = 0;
  virtual int16_t GetExtraWidth() = 0;
  virtual int16_t GetExtraHeight() = 0;
  // Moves the object's definition (redrawing with the flag).
  virtual bool MoveTo(const TbxRect& rect, bool redraw) = 0;
  // The kMoved* sides already moved for an edge.
  virtual uint8_t* MovedSides() = 0;
  virtual bool MatchesDesignation(const FormObjectRefBase* designation) = 0;
  // Whether the object lies in the list form's bands of the mask.
  virtual bool MatchesFilter(int32_t mask) = 0;

 protected:
  ~FormSplitObject() = default;
};

// One object of a walk over every page of a form.
struct FormObjectVisit {
  FormSplitObject* object = nullptr;
  void* entry = nullptr;  // the object's list entry (the form's own record)
  int32_t position = 0;   // the walk's position
  bool onCurrentPage = false;
};

class FormSplitContext {
 public:
  // Pages: 0 holds the objects shown on every page.
  virtual int16_t PageCount() = 0;
  virtual int16_t CurrentPage() = 0;
  virtual void SwitchPage(int16_t page) = 0;
  virtual int32_t PageObjectCount(int16_t page) = 0;
  // Null for an entry that has no live object (the walks skip it).
  virtual FormSplitObject* PageObject(int16_t page, int32_t index) = 0;
  // The page an object belongs to (0 for every page).
  virtual int16_t PageOf(FormSplitObject* object) = 0;

  // Measures of the window and the form.
  virtual bool HasFormRecord() = 0;
  virtual bool FitsContentWidth() = 0;
  virtual bool FitsContentHeight() = 0;
  virtual int16_t VisibleWidth() = 0;
  virtual int16_t VisibleHeight() = 0;
  virtual int16_t MinimumWidth() = 0;
  virtual int16_t MinimumHeight() = 0;
  virtual int16_t VerticalBarWidth() = 0;
  virtual int16_t HorizontalBarHeight() = 0;
  virtual int16_t OriginH() = 0;
  virtual int16_t OriginV() = 0;
  virtual int16_t ContentWidth() = 0;   // the stored content width
  virtual int16_t ContentHeight() = 0;  // the stored content height
  virtual bool IsListForm() = 0;
  virtual void GetVisibleRect(TbxRect* out) = 0;
  virtual void UpdateScrollExtent() = 0;
  virtual bool IsShown() = 0;
  virtual void InvalRect(const TbxRect& rect) = 0;

  // The form record's size settings (see form_extent.h).
  virtual void GetSizeSettings(struct FormSizeSettings* out) = 0;

  // Walks every object of the form over all its pages; visit returns false
  // to stop.
  virtual void WalkAllObjects(bool (*visit)(const FormObjectVisit& v, void* arg), void* arg) = 0;
  // A designation by pointer when one is given, else by name (at most 31
  // characters); the caller releases it.
  virtual FormObjectRefBase* MakeDesignation(const ValueCell* pointer, TbxConstPString name) = 0;
  virtual void ReleaseDesignation(FormObjectRefBase* designation) = 0;
  // The object commands' moving routine applied to one matched object.
  virtual void MoveMatchedObject(const FormObjectVisit& v, const int32_t* values,
                                 bool* changed) = 0;

  // Splitter tracking.
  virtual bool ValidateCurrentRecord() = 0;  // a list form's current record
  // Makes the window's port current and answers whether the button is down,
  // with the mouse in form coordinates.
  virtual bool MouseDownAt(TbxPoint* where) = 0;
  // The resize cursor (500 horizontal, 352 vertical).
  virtual void SetResizeCursor(int16_t id) = 0;
  // Keeps the scroller (a temporary one without bars while the form has
  // scroll extents) and counts the tracking; End puts it back.
  virtual void BeginSplitterTracking() = 0;
  virtual void EndSplitterTracking() = 0;
  virtual void GetDisplayRect(FormSplitObject* object, TbxRect* out) = 0;
  // Stores the splitter's value and raises its click event (4).
  virtual void RaiseSplitterClick(FormSplitObject* splitter, int32_t displacement) = 0;
  // Redraws from the root with the window's handlers suspended.
  virtual void RedrawRoot() = 0;
  virtual void YieldIfDue() = 0;

 protected:
  ~FormSplitContext() = default;
};
