// VFormObject_ComboBox: a combo box (variable sub-kind 25), a text edit that
// is always there over an array variable, with the "Combo Qz" pop-up list
// of the array's elements behind its arrow.  Element 0 holds the text shown
// and typed; the current element is the one last chosen.  Typing edits the
// text, the up and down arrows step through the elements, and the typed
// text goes into element 0, converted to the array's type, when the entry
// is accepted.
#pragma once

#include <string>

#include "forms/controls/form_control.h"

class VFormObject_ComboBox : public VFormObject_Control {
 public:
  VFormObject_ComboBox(VFormContext* context, TbxHandle record, int16_t page);

  void BeginEntry(bool flag) override;
  bool CanLeave(int16_t mode) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  void Click(const FormClick& click) override;
  void SelectAll() override;
  bool AcceptsFocusNow(int16_t mode) override;

  // The display text of element 0 in the object's display format; empty
  // when the variable is no array a combo box shows.
  std::string GetComboText();
  std::string DisplayEditText() override { return GetComboText(); }
  // Shown, the combo box has its edit: the kept row edit in a list's rows
  // while no row is in entry, else an edit of its own with its text.
  void Show() override;
  // The edit takes the new text (a current one all of it selected).
  bool RefreshValue() override;
  // A record's state: the array takes the object's stored choices again.
  void SetRecordState(bool withDefaults) override;

 private:
  // The edit shows the combo text again, all of it selected.
  void ShowComboText(bool modified);
};

// Stores text, typed into a combo box's edit, into element 0 of its array,
// converted to the array's type (reals and numbers as a number, dates read
// as dates, texts and fixed strings as they are, cut to the element's
// size); the object is marked modified when the element changed.  False
// when the variable is no such array or the text does not convert.
bool ComboStoreTypedText(VFormObject_Control* control, const std::string& text);

// The justification a combo box's text is drawn with (-2 left, 1 centre,
// -1 right): the object's own, left when it has none.
int16_t ComboDrawingJustification(VFormObject_Control* control);

VFormObject* MakeComboBox(VFormContext* context, TbxHandle record, int16_t page);
