// VFormSplitContext: a form context as the form splitters, the form extent
// and the object matching of the windows layer read it (gui/split).  It is
// made on the stack for one operation: the live objects of each page are
// listed when it is made.
#pragma once

#include <vector>

#include "forms/context/form_context.h"
#include "gui/split/form_extent.h"
#include "gui/split/form_split_iface.h"

class VFormObject;

class VFormSplitContext : public FormSplitContext {
 public:
  explicit VFormSplitContext(VFormContext* context);

  int16_t PageCount() override;
  int16_t CurrentPage() override;
  void SwitchPage(int16_t page) override;
  int32_t PageObjectCount(int16_t page) override;
  FormSplitObject* PageObject(int16_t page, int32_t index) override;
  int16_t PageOf(FormSplitObject* object) override;

  bool HasFormRecord() override;
  bool FitsContentWidth() override { return context_->fits_width(); }
  bool FitsContentHeight() override { return context_->fits_height(); }
  int16_t VisibleWidth() override { return context_->visible_width(); }
  int16_t VisibleHeight() override { return context_->visible_height(); }
  int16_t MinimumWidth() override;
  int16_t MinimumHeight() override;
  // Form windows draw no scroll bars of their own.
  int16_t VerticalBarWidth() override { return 0; }
  int16_t HorizontalBarHeight() override { return 0; }
  int16_t OriginH() override { return context_->origin_h(); }
  int16_t OriginV() override { return context_->origin_v(); }
  int16_t ContentWidth() override;
  int16_t ContentHeight() override;
  bool IsListForm() override { return context_->AsListContext() != nullptr; }
  void GetVisibleRect(TbxRect* out) override { context_->GetVisibleRect(out, true, true); }
  void UpdateScrollExtent() override { context_->CountLayoutChange(); }
  bool IsShown() override { return context_->IsWindowShown(); }
  void InvalRect(const TbxRect& rect) override { context_->InvalRect(rect); }
  void GetSizeSettings(FormSizeSettings* out) override;

  void WalkAllObjects(bool (*visit)(const FormObjectVisit& v, void* arg), void* arg) override;
  FormObjectRefBase* MakeDesignation(const ValueCell* pointer, TbxConstPString name) override;
  void ReleaseDesignation(FormObjectRefBase* designation) override;
  // The moving routine of the object commands: values are the offsets of
  // the left, top, right and bottom sides (values[4] non-zero: the new
  // sides themselves).
  void MoveMatchedObject(const FormObjectVisit& v, const int32_t* values, bool* changed) override;

  // A list form has no record validation of its own yet: it lets go.
  bool ValidateCurrentRecord() override { return true; }
  bool MouseDownAt(TbxPoint* where) override;
  void SetResizeCursor(int16_t id) override;
  void BeginSplitterTracking() override;
  void EndSplitterTracking() override;
  void GetDisplayRect(FormSplitObject* object, TbxRect* out) override;
  void RaiseSplitterClick(FormSplitObject* splitter, int32_t displacement) override;
  void RedrawRoot() override { context_->RedrawRoot(); }
  void YieldIfDue() override;

 private:
  VFormContext* context_;
  std::vector<std::vector<VFormObject*>> pages_;
};

// The form's size from its record and object list (ComputeFormSize).
void ComputeFormRecordSize(TbxHandle form, int16_t* width, int16_t* height);
