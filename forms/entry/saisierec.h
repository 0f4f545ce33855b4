// saisierec: the data-entry context, the form context of a form a person
// works in (a dialog of the program, a record's input form).  It takes the
// events of its window and dispatches them to the live objects:
//
//   platform events  1 mouse-down   the topmost active object under the point
//                                   is entered (when it takes the focus) and
//                                   clicked; its click event (4, or 13 for a
//                                   double click) is raised
//                    3, 5 keys      Tab / Shift-Tab go to the next / previous
//                                   focusable object in list order (one round
//                                   at most); Return and Enter click the
//                                   default button; a key that is an object's
//                                   shortcut clicks that object; any other key
//                                   goes to the entered object
//                    6 update       marked objects are brought up to date
//                    8, 38 activate the entered object is activated or not
//                    39 wheel       to the object under the point
//   form events      16 load        the form-wide load event (1) runs once;
//                                   the first focusable object is entered
//                    17 close       the entered object is left; the form-wide
//                                   close event (3) runs
//                    18 idle        objects that want idle time get it
//                    32 refresh     marked objects are brought up to date
//                    34 validate    the word after the code becomes 1 when the
//                                   entered object lets itself be left
//                    35 fit         the form takes its window's size (also at
//                                   an update after the window was sized)
//                    37 go to       the pending page, then the pending object
//
// Object and form methods run through DispatchFormEvent, which tests the
// masks of the form, the subform and the object and runs the object's
// method, then the form's.  A button's standard action (1 accept, 2 cancel)
// closes the dialog (closed, and cancelled for 2); the clicked object's name
// becomes the hit name the dialog reads.  FormLeaveAll, GoToObject and
// SetGotoObjectRef serve the commands; Resolve finds the context of the
// running process.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/context/form_context.h"
#include "forms/entry/standard_actions.h"
#include "forms/objects/form_object.h"
#include "language/dialogs/dialog_form_engine.h"

class VFormObject;
class VFormObjectRef;
class VFormListContext;
class sousrec;
class AExternalControlArray;
struct DialogContext;

// Standard actions of buttons (record byte 85) the entry context performs.
enum : uint8_t {
  kStandardActionNone = 0,
  kStandardActionAccept = 1,
  kStandardActionCancel = 2,
};

class saisierec : public VFormContext {
 public:
  explicit saisierec(DialogContext* owner, TbxHandle tableDescriptor = TbxHandle{});
  ~saisierec() override;

  saisierec* GetEntryContext() override { return this; }
  // The entry state object: the context itself (never null), so that table
  // methods and per-field flag clearing are left to the entry.
  void* GetEntryMember() override { return this; }

  // The platform and form events of the context's window (see above).
  void HandleEvent(ProcessEventRecord* event);
  // Runs the object's method and the form's method for code when their masks
  // enable it; the object method's result (else the form method's).
  int32_t DispatchFormEvent(int16_t code, int16_t method, VFormObject* object,
                            VFormContext* subform, bool flag);
  // Leaves the entered object and enters object (mode 2), or the previous
  // (0) or next (1) focusable one; true when done.
  bool GoToObject(VFormObject* object, int16_t mode);
  // Every entered object leaves entry; the form is redrawn.
  void FormLeaveAll();
  // The least and greatest content size of the form's window when the form
  // fixes its width or height (a fixed side is the form's size, a free one
  // its limits); false when it fixes neither.
  bool ComputeWindowSize(TbxPoint* least, TbxPoint* greatest);
  // ---- window fitting (saisierec_window.cc) ----
  // The least and greatest width (height) the form record keeps; true when
  // the form fixes its width (height).
  bool GetWidthLimits(int16_t* least, int16_t* greatest);
  bool GetHeightLimits(int16_t* least, int16_t* greatest);
  // Stores the limits into the form record.
  void SetWidthLimits(int16_t least, int16_t greatest);
  void SetHeightLimits(int16_t least, int16_t greatest);
  // Makes the form's width (or height) fixed or resizable.
  void SetSizeFixed(bool width, bool fixed);
  // Fits the form to its window: the visible size becomes the window's
  // content less the scroll bars, the scroll extent is recomputed and the
  // scroll positions kept within it; with invalidate the window is redrawn.
  void AdjustToWindow(bool invalidate);
  // Whether the window's content size differs from the last fit's.
  bool WindowSizeChanged();
  // The content size of the last fit (0, 0 before the first).
  int16_t fitted_width = 0, fitted_height = 0;
  // The objects of the current page are shown: their values are checked.
  void ShowPageObjects();
  // Makes object the entered one when it accepts the focus (leaving the
  // current one first); true when the click may go on to it.
  bool MakeCurrentObject(VFormObject* object, bool flag);
  VFormObject* GetCurrentObject() const { return current_; }
  TbxHandle current_record() const;
  void SetCurrentObject(VFormObject* object) { current_ = object; }
  void FinishEntry() {}
  // ---- rows of lists and subforms (saisierec_rows.cc) ----
  // The row just begun in the subform's list (BeginEditRow or BeginNewRow)
  // is entered in the subform's input form, in a window of its own, until
  // that form closes; the row edit then ends, kept when the form was
  // accepted, put back when not (sousrec::EndRowEdit).  True when accepted.
  // May yield: yes.
  static bool CreateForRecord(saisierec* entry, sousrec* list, VFormObject* subform, bool isNew,
                              bool modify, int16_t option);
  // The subrecord entry open from this context accepts its entered object
  // and ends the edit of its row (kept); true when none is open or it did.
  bool AcceptSubrecordEntry();
  // The open subrecord entry goes on with the row just begun in its list:
  // its objects show the new record.
  void ContinueWithRow(bool isNew);
  saisierec* subrecord_entry() const { return subrecordEntry_; }
  // A row's record is the one being handled (the display event of a list's
  // row): the running default table is the row's table until the scope
  // ends, when the entry's own comes back; with clearFlags the change
  // flags of the entry's record are cleared then.  Scopes nest.
  void BeginRecordScope(int16_t table);
  void EndRecordScope(bool clearFlags);
  int32_t record_scope_depth() const { return int32_t(scopeTables_.size()); }
  // The subform context the entered object is, or lies in; null none.
  VFormContext* GetCurrentSubform() const;
  // The list context owning the entered object; null none.
  VFormListContext* GetCurrentListContext() const;
  // Whether the record in entry may be changed (a row opened for display
  // only is not), and the option it was opened with.
  uint8_t modify = 1;
  int16_t open_option = 0;

  // ---- typing (saisierec_entry.cc) ----
  // The entered object leaves entry when its value is accepted (validated
  // and stored); true when there is none or it was.
  bool AcceptCurrentEntry(bool flag);
  // True when a method marked object's value as rejected.
  bool IsRejectedField(const VFormObject* object) const;
  // The text edit of the entered object (a VFilteredTextEdit), null none.
  void* GetCurrentTEHandle() const;
  // The undo store: a saved text (owned; the previous one freed), cleared.
  void SaveUndoText(TbxHandle text);
  void ClearUndo();
  TbxHandle undo_text() const { return undo_.text; }
  void ClearFieldFlags(TbxHandle record);
  // The object entry goes to next (retained; null clears).
  void SetGotoObjectRef(VFormObjectRef* ref);
  // Entry goes next to the object of that name (by its variable's name with
  // byVariable): at once when no event of this context is being handled,
  // else once the event is over.
  void PostGoToObject(TbxConstPString name, bool byVariable);
  VFormObjectRef* goto_ref() const { return gotoRef_; }
  // The given context, or for null the running process's: the one handling
  // an event now, else the one whose window is the current form window.
  static saisierec* Resolve(saisierec* context);
  // The live context whose window is window (the newest), null none.
  static saisierec* ForWindow(TbxNativeWindow window);
  // While one lives, the context is the running process's current form (it
  // handles an event): Resolve answers it, the current form window is its
  // window and the tokenizer's default table its table.
  class EventScope {
   public:
    explicit EventScope(saisierec* entry);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

   private:
    saisierec* entry_;
    uint32_t window_;
    int16_t table_;
  };

  // The form window's 16-bit settings (host services 445 and 446); items 14
  // to 17 stand for the window's rectangle.
  static constexpr int16_t kWindowSettingCount = 32;
  int16_t window_settings[kWindowSettingCount] = {};

  DialogEntryFields fields;
  DialogContext* owner() const { return owner_; }
  // The variables of the owning dialog, null outside dialogs.
  VQzVariables* DialogVariables() const;

  uint8_t leaving_entry = 0;
  uint8_t redraw[2] = {0, 0};
  int16_t pending_position = 0;
  uint8_t accepted = 0;         // the acceptance flag (push buttons keep their 1)
  int16_t requested_page = -1;  // commands' page request, -1 none
  uint8_t end_requested = 0;    // a command asked the entry to end
  uint8_t end_kind = 0;
  // The object record whose click event or standard action ran last (the
  // hit of the event being handled); null none.
  TbxHandle acted;
  // The double-click flag of the click being handled.
  uint8_t double_click = 0;
  // How the object being entered was reached: 2 by Tab or Shift-Tab, else 0.
  uint8_t entry_how = 0;
  // A list-row entry is under way (no click events are raised then).
  uint8_t list_row_entry = 0;
  // The character being typed, which a before-keystroke method may change
  // (0 cancels it); whether the entered object can undo; the record of a
  // field a method rejected (null none); the validation mode.
  uint8_t current_key = 0;
  uint8_t undo_flag = 0;
  TbxHandle rejected_field;
  uint8_t validation_mode = 0;
  // The native controls of plug-in areas by page (external_controls.h);
  // made on demand, freed with the context.
  AExternalControlArray* external_controls = nullptr;
  // A go-to posted while an event was handled, and whether its name is a
  // variable's.
  uint8_t goto_posted = 0;
  uint8_t goto_by_variable = 0;
  // While a mouse-down is handled: where it was pressed (window
  // coordinates), which a drag a method starts begins from.
  uint8_t pressing = 0;
  TbxPoint press_point{};
  // What the language's data-entry commands set: three request flags, the
  // value kept after the page number, the two position values (-1 none),
  // the special character, and the timer (period in ticks: 0 none, -1 every
  // idle pass; the form's timer event runs once more than that many ticks
  // have passed since the start).
  uint8_t request_flags[3] = {0, 0, 0};
  int32_t page_value = 0;
  int32_t positions[2] = {-1, -1};
  uint8_t special_char = 0;
  int32_t timer_period = 0;
  uint32_t timer_start = 0;

 private:
  void HandleEventInScope(ProcessEventRecord* event);
  void OnMouseDown(const ProcessEventRecord& event);
  void OnKey(const ProcessEventRecord& event);
  void OnLoad();
  void OnClose();
  void OnIdle();
  // The pointer over the form's window while it is the active one: the
  // object under it hears it enter, move and leave, and sets the cursor;
  // over no object the arrow shows.
  void TrackPointer();
  void RaiseTimerIfDue();
  void OnGoto();
  void ClickObject(VFormObject* object, const FormClick& click);
  // A key pressed the object (its shortcut, Return for the default button).
  void PressObject(VFormObject* object);
  void NoteHit(VFormObject* object, TbxHandle record);
  void SetHitName(VFormObject* object);

  // The saved undo text, freed with the context.
  struct UndoStore {
    TbxHandle text;
    ~UndoStore();
  };
  UndoStore undo_;
  DialogContext* owner_ = nullptr;
  VFormObject* current_ = nullptr;
  VFormObjectRef* gotoRef_ = nullptr;
  // The entry of a subform's row open from this one, and its list.
  saisierec* subrecordEntry_ = nullptr;
  sousrec* subrecordList_ = nullptr;
  // The default tables to put back, one per open record scope.
  std::vector<int16_t> scopeTables_;
  uint32_t lastClickTick_ = 0;
  VFormObject* lastClicked_ = nullptr;
  // The record of the object under the pointer (looked up again each time:
  // a method may have deleted the object), and where the pointer was.
  TbxHandle pointerRecord_;
  TbxPoint pointerAt_{-32768, -32768};
};

// Raises a click-like event of an object record: clears the per-field
// change flags, dispatches the event, and afterwards gives a push-button-
// like object (sub-kinds 2, 7, 8, 18, 27 with option 32, 28, 29) its long
// value 0 again unless the entry accepted.
void RaiseClickEvent(saisierec* entry, TbxHandle record, int16_t code);
// The form's idle rate mapped to a wait: -1 gives 0, 0 gives 5, 1-4 kept,
// 5 and above 5.
int32_t ClampStyleIndex(const saisierec* form);
