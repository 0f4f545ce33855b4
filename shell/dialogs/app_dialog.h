// The application dialog base: a dialog written as a class runs its form
// (a 'FOQz' of the program's resource file, by name) through a dialog
// context of its own, modally (Run) or modelessly (OpenModeless, the events
// then coming through the registered dialogs).  Subclasses answer the hits
// of objects (OnObjectHit), form events, menus and the loop's end.
//
// Not thread-safe: the program's one thread, inside the process that made
// the dialog.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "language/dialogs/dialog_context.h"
#include "processes/process_events.h"

// Menus whose first items go to a modeless dialog's form as values.
constexpr int16_t kEditMenuId = 262;
constexpr int16_t kFormEditMenuId = 259;
constexpr int16_t kFormMenuItemsUpTo = 8;
// The window kinds Open takes.
constexpr int16_t kDialogKindModeless = 0;
constexpr int16_t kDialogKindModal = 1;

class ADialQz : public VMsgHandler {
 public:
  explicit ADialQz(const char* formName);
  ~ADialQz() override;
  ADialQz(const ADialQz&) = delete;
  ADialQz& operator=(const ADialQz&) = delete;

  // Opens the form modally and runs the loop; 0 when it did not open.
  // May yield: yes.
  int32_t Run();
  void EnableObjects(const char* variableName, bool enable);
  // Whether the modal loop's current hit is name (false outside the loop).
  bool HitIs(const char* name) const;
  DialogContext* dialog() const { return dialog_; }

  virtual bool OpenModal(const char* formName);
  virtual bool OpenModeless(const char* formName);
  virtual bool Open(const char* formName, const TbxRect& rect, int16_t windowKind,
                    int16_t windowDefinition, bool closeBox);
  // The modal loop: steps the form, hands each hit to OnObjectHit, until the
  // form closes; 0 when cancelled, else the last OnObjectHit result.
  virtual int32_t RunModalLoop();
  virtual bool OnFormEvent(int32_t, int32_t, int16_t eventCode, int32_t);
  virtual void BeforeOpen() {}
  virtual void AfterOpen() {}
  virtual void OnLoopEnd(bool cancelled) { (void)cancelled; }
  // An object was hit; *closed may be cleared to keep the dialog running.
  virtual int32_t OnObjectHit(int16_t page, const unsigned char* hitName, bool cancelled,
                              bool* closed);
  virtual void OnMenu(int16_t menu, int16_t item, int16_t modifiers);
  virtual void GetInitialRect(TbxRect* rect) { *rect = TbxRect{0, 0, 0, 0}; }

  bool closeRequested() const { return closeRequested_; }
  void setCloseRequested(bool on) { closeRequested_ = on; }

 protected:
  int16_t windowDefinition_ = 5;

 private:
  DialogContext* dialog_ = nullptr;
  unsigned char* hitName_ = nullptr;  // the loop's buffer, null outside it
  char formName_[32] = {};
  bool closeRequested_ = false;
};

// The events of a modeless ADialQz (the registered dialog's callback).
// Always true.  May yield: yes.
bool ADialQzEventCallback(DialogContext* context, ProcessEventRecord* event);
// The form-event callback of the steps: the owner's OnFormEvent.
bool ADialQzFormEventHook(DialogContext* context, ProcessEventRecord* event);

// What a drop on the order-by dialog came from.
struct OrderByDrop {
  int16_t position = 0;             // the form's drop position
  bool fromSameForm = false;        // the drag started in this form
  const char* sourceVariable = "";  // the source object's variable name
};

// The order-by editor's dialog: only its classification of list events lives
// here (its editing runs on the maintenance window's dialog base).
class ADialOrderBy : public ADialQz {
 public:
  using ADialQz::ADialQz;
  // Classifies an event of the order-by form: a delete key on the order
  // list (flag, position -2), a double click in the field list (-1), a drop
  // on the order list (its position, flag when it came from the order list
  // itself).  True when it is one of them.
  static bool ClassifyListEvent(const ProcessEventRecord& event, const char* hitName,
                                int16_t eventCode, const char* listName, const char* orderName,
                                const OrderByDrop& drop, int16_t* position, bool* flag);
};
