// VFormObject_List: a hierarchical list on a form (variable sub-kind 23).
// The variable holds the reference of a live hierarchical list; the object
// gives the list its rectangle, font, colours and options, forwards clicks,
// keys and the wheel to it, draws it and turns what the list reports into
// form events (44 collapsed, 43 expanded, 31 selection changed, then 4 or 13,
// or 20 when a row's text was committed).
//
// The object keeps no pointer of the list: every operation reads the
// variable again and asks whether the reference is still a live list, so a
// list the language disposed of is never used.  The record keeps the list's
// scroll bar (108) and the reference last bound (124).
#pragma once

#include <cstdint>

#include "forms/controls/form_control.h"

struct HListRec;

class VFormObject_List : public VFormObject_Control {
 public:
  VFormObject_List(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormObject_List() override;

  void SelectItem(int32_t item) override;
  void GetNavigationKeys(FormKeySet* out) override;
  void ShowTip() override;
  void SelectAll() override;
  void Draw(bool force) override;
  void SetActive(bool active, bool forced) override;
  void Click(const FormClick& click) override;
  void MouseWheel(const ProcessEventRecord& event) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  void Show() override;
  void Hide() override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  bool RefreshValue() override;

  // The live list the variable names, attached to this object; null when
  // the variable holds 0 or a reference of no live list.
  HListRec* List();
  // The text a tip over the mouse would show: the full text of the row
  // under it when that text needs more than the row's width less 5 pixels;
  // empty otherwise.
  std::string RowTipText(TbxPoint where);
  // What the last ShowTip showed (empty for none).
  const std::string& last_tip() const { return lastTip_; }

 private:
  void Bind(HListRec* list);
  // A list named by the entry information's choice list: made, filled from
  // the structure's choice list and given to the variable, when the
  // variable holds no value yet or the process is not the active one (and
  // the list made last is gone).
  void FillFromChoiceList();
  void DrawFrame();
  void RaiseListEvents(HListRec* list, bool clicked, bool twice);
  std::string lastTip_;
  // The list this object made from its choice list (its id), 0 for none.
  uint32_t choiceList_ = 0;
};

VFormObject* MakeListObject(VFormContext* context, TbxHandle record, int16_t page);
// What the lists ask of their form objects: the object's keyboard language
// for the editor's typing, and the notice that the editor opened or closed
// (the object is drawn again: its focus ring shows only while no row is
// edited).  Installed with the form object classes.
void InstallListObjectServices();
void RemoveListObjectServices();
