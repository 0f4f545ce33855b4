// VFormObject_Control: the live class of field objects and of the variable
// objects that show a value (buttons, check boxes, enterable areas, ...).
// This file holds the value side every control shares: reading the value of
// the field or variable into a cell, the typed shortcuts, writing a value
// back, and the pointer description commands match against.  The click,
// key, entry and drawing behaviour of each sub-kind is added by the controls
// of later parts; until then a control answers as the base object does.
//
// Variable objects read the variable named at record byte 144, interprocess
// when byte 116 is set, else a process variable, through the form context's
// variable tables.  Field objects read field (byte 64) of table (byte 67; 0
// the form's own table) of the table's current record.
#pragma once

#include <cstdint>
#include <string>

#include "forms/controls/shared_text_edit.h"
#include "forms/objects/form_object.h"

class VFilteredTextEdit;

class VFormObject_Control : public VFormObject {
 public:
  // Every control takes idle time: the caret of its entered text blinks
  // there, and picture buttons animate.
  VFormObject_Control(VFormContext* context, TbxHandle record, int16_t page)
      : VFormObject(context, record, page) {
    set_idle(true);
  }
  ~VFormObject_Control() override;

  void GetPointerDesc(VPointerDesc* out) override;

  // ---- what a click, a key and a form load do, by sub-kind
  // (control_behaviour.cc) ----
  bool IsTextEntryKind() override;
  bool IsEnterable() override;
  void SetEnterable(bool on) override;
  void GetNavigationKeys(FormKeySet* out) override;
  bool IsSameRadioGroup(VFormObject* other) override;
  bool NeedsPainter() override { return false; }
  void Draw(bool force) override;
  void Activate(bool on) override;
  void Click(const FormClick& click) override;
  // A non-enterable area is a drag source by its kind.
  bool IsDragSource() override {
    return type() == kFormObjVariable && SubKind() == kVarKindNonEnterable;
  }
  int16_t HandleKey(const ProcessEventRecord& event) override;
  // Pop-up objects step to the previous (wheel away) or next selectable
  // element without opening; the click event follows a change.
  void MouseWheel(const ProcessEventRecord& event) override;
  void SetRecordState(bool withDefaults) override;
  void Show() override;
  // A text area's scroll bar goes with the hidden object.
  void Hide() override;
  // The scroll bar is shown or hidden with the object; an object that was
  // hidden when it was shown gets its display edit when it shows.
  void HiddenChanged(bool hidden, int32_t argument) override;
  bool ContainsPoint(TbxPoint point, bool flag) override;
  // The entered text's caret blinks (its edit's idle step) while the form's
  // window is the active one and no platform modal dialog runs; the object
  // is redrawn when the caret showed or hid.
  void OnIdle() override;
  // The cursor for the pointer at point: the text cursor over an edit that
  // takes the focus and over enterable text fields and areas, the
  // splitters' over splitters, else the arrow (a list row's cursor while a
  // list form's row is in entry).
  void ResetCursor(TbxPoint point) override;
  void MouseMove(TbxPoint point) override;
  bool IsActiveKind() override;
  bool AcceptsFocusNow(int16_t mode) override;
  bool AcceptsFocusOnRow(int16_t mode, int32_t row) override;
  bool RefreshValue() override;

  // ---- typing into the control's entry area (control_entry.cc) ----
  void BeginEntry(bool flag) override;
  bool EndEntry(bool flag) override;
  bool CanLeave(int16_t mode) override;
  void SetActive(bool active, bool focus) override;
  void Undo() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void Clear() override;
  void SelectAll() override;
  void SetSelection(int32_t start, int32_t end) override;
  void* GetTextEdit() override;
  // The keystroke path of an entered text: events 17, 28 and 45 around the
  // edit's handling; 1 when the key was the entry's.
  int16_t HandleEntryKey(const ProcessEventRecord& event);
  // A click on the entered area goes to its edit; false when it has none.
  bool ClickEntryEdit(const FormClick& click);
  // The edit of the entry: the current edit while the object is entered,
  // else null.
  VFilteredTextEdit* entry_edit() const { return entered_ ? edit_ : nullptr; }
  // The current edit: the entry's, or the display edit an area or a
  // textual field shows its value through outside entry.
  VFilteredTextEdit* current_edit() const { return edit_; }
  // The display edit, made when the object is shown: the value's display
  // text, aligned by its type, the value's stamp remembered.  Areas
  // (sub-kinds 0 and 1) and fields holding a textual value have one, and
  // combo boxes always, but not in a list form's rows (drawn row after row
  // through their kept row edits).
  void CreateDisplayEdit();
  // The edit an area, a textual field or a combo box of a list form's rows
  // keeps while no row is in entry: made offscreen when the object is
  // shown, every row drawn through it; null for other objects.
  VFilteredTextEdit* kept_row_edit() const { return keptRowEdit_; }
  // The current edit goes (at hiding); the kept row edit becomes current
  // again, or goes too when it was the current one.
  void DisposeEdit();
  // Whether the object shows its value through a display edit.
  bool WantsDisplayEdit();
  // The text the display edit shows: the value's display text; a combo
  // box shows its element 0.
  virtual std::string DisplayEditText();
  // The display edit takes the value's display text when it differs; an
  // area whose value became or stopped being textual makes or drops it.
  void RefreshDisplayText();
  // The settings last applied to the display edit when it drew.
  EditSettingsCache* display_settings() { return &displaySettings_; }
  // The value changed under the entry (a method assigned it): the edit takes
  // the value's entry text when it differs, keeping its selection.
  void RefreshEntryText();
  // The selection over a new text, from the old text's length and
  // selection: caret after the text for an empty old text, all of it for a
  // selection that covered the whole old text, else the same range.  An
  // object not current shows a multi-line text from its start.
  void RestoreSelection(int32_t length, int32_t start, int32_t end);
  TbxHandle entry_filter() const { return entryFilter_; }
  void SetModified(bool on);
  bool IsModified();

  // Raises event code of the object together with its standard action, in
  // the order the action asks (see standard_actions.h).
  void RunObjectAction(int16_t code);
  // The value check of a form load: with reset, value kinds become long
  // integer 0; without, a value of a type the kind cannot show does.
  void InitialiseValue(bool reset);
  // The entry information's default value into an empty variable.
  void ApplyDefaultValue();
  // The sub-kind (0 for fields and other types) and the standard action
  // code (0 for kinds that take none, or a code of 35 and above).
  uint8_t SubKind();
  uint8_t StandardAction();
  // Writes cell into the variable as it is (its type replaces the
  // variable's), bumping the change stamp.
  void ReplaceValue(const ValueCell* cell);

  // Reads the value into out (a 260-byte cell the caller clears); *missing
  // (when given) is set when the variable does not exist.  With useRowCache
  // a list form's row cache answers while another row is in entry, and the
  // value read is kept there for the row.  True on success.
  bool GetValue(ValueCell* out, bool* missing, bool useRowCache);
  // The variable's value as the variables table lends it (its storage
  // shared: never cleared, valid until the variable changes), without a
  // copy, for the kinds that read large arrays a row at a time.  False for
  // fields and when the variable is missing (*missing set).
  bool PeekVariableValue(ValueCell* view, bool* missing);
  uint8_t GetValueType();
  // Reals rounded by the platform's rounding direction; booleans 0 or 1;
  // integers as they are; every other type 0.
  int32_t GetValueAsLong();
  double GetValueAsReal();
  bool GetValueAsBoolean();
  void SetLongValue(int32_t value, bool bumpStamp = true);
  void SetBooleanValue(bool value, bool bumpStamp = true);
  // Writes cell into the field or variable: converted to the field's type
  // (a value that cannot be converted is not stored), or assigned to the
  // variable.  With bumpStamp the next HasValueChanged reports a change.
  void SetValueFromCell(const ValueCell* cell, bool bumpStamp);
  // True for static kinds; for a variable object, when its variable is
  // missing or disabled: the object is then drawn dimmed and refuses clicks,
  // keys and the focus.
  bool LacksValue();
  // True when the value's change stamp moved since it was last remembered.
  bool HasValueChanged(bool remember);
  // The value's raw text (what an edit starts from) and its display text
  // through the object's display format (value_text.h); *alignment (when
  // given) the object's justification, else 9 for numeric texts.
  bool GetValueAsText(std::string* out);
  bool GetValueAsDisplayText(std::string* out, int16_t* alignment, bool useRowCache);
  // The record's display format (fields at 135, variables at 207).
  void GetFormat(unsigned char out[256]) override;
  // A variable object's format (a button's or box's title, an area's
  // display format) becomes format; the object is redrawn.
  void SetFormat(TbxConstPString format) override;
  int16_t GetJustification() override;

 protected:
  // The variable's name (false for none) and its scope (process or
  // interprocess), for the kinds that read and write arrays themselves.
  bool VariableName(unsigned char out[32]);
  int16_t VariableKind();
  // Stores cell (taken over) as the variable's value, freeing what the old
  // value owned unless cell shares it.
  bool StoreVariableValue(const unsigned char name[32], const ValueCell* cell);

 private:
  bool IsFocusCandidate(int16_t mode);
  bool WantsKeptRowEdit();
  bool FieldRef(TbxHandle* descriptor, TbxHandle* record, int16_t* field);
  int32_t CurrentStamp(bool* missing);

  // The current edit (owned): the display edit, which becomes the entry's
  // while entered_ is set, or an edit made for the entry alone; and the
  // compiled entry filter of the entry (owned).
  VFilteredTextEdit* edit_ = nullptr;
  VFilteredTextEdit* keptRowEdit_ = nullptr;
  bool entered_ = false;
  // Set when the display edit was wanted while the object was hidden.
  bool editWhenShown_ = false;
  EditSettingsCache displaySettings_;
  TbxHandle entryFilter_;
};
