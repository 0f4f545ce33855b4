// VFormObject_Subform: the object of an input form that shows a list of the
// records belonging to the record in entry (forms/context/subform_context.h).
// It owns the list's context, made at its first Show, and the context's
// scroll bars, and hands the list its clicks, keys, wheel, idle time and
// edit commands.
#pragma once

#include "forms/objects/form_object.h"

class sousrec;

class VFormObject_Subform : public VFormObject {
 public:
  VFormObject_Subform(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormObject_Subform() override;

  sousrec* list() const { return list_; }
  // Takes a list context made elsewhere (a form whose list form was read
  // by the layout reader); the object owns it.
  void AdoptList(sousrec* list);

  void GetWindowRect(TbxRect* out) override;
  void SetEnterable(bool on) override;
  void SelectItem(int32_t item) override;
  void SetElementState(int32_t element, int32_t state) override;
  bool DispatchClick(const FormClick& click) override;
  void Click(const FormClick& click) override;
  void MouseWheel(const ProcessEventRecord& event) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  void Clear() override;
  void SelectAll() override;
  void Draw(bool flag) override;
  void SetActive(bool active, bool focus) override;
  bool CanLeave(int16_t mode) override;
  void OnIdle() override;
  void BeginEntry(bool flag) override;
  bool EndEntry(bool flag) override;
  void SetRecordState(bool on) override;
  void Show() override;
  void Hide() override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  bool ContainsPoint(TbxPoint point, bool flag) override;
  bool AcceptsFocusNow(int16_t mode) override;
  bool RefreshValue() override;

 private:
  uint16_t Options() const;
  // The list's place follows the object's rectangle in the window.
  void PlaceList();
  // The options of the object record given to a new list.
  void TakeOptions();
  void NewScroller();

  sousrec* list_ = nullptr;
  TbxRect lastRect_{0, 0, 0, 0};
};

VFormObject* MakeSubformObject(VFormContext* context, TbxHandle record, int16_t page);
