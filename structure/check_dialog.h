// The dialog of a structure check or repair, ARepairCheckDial, headless: its
// logic (rows and kinds, the clicks, the statuses, the progress and the
// report variables) runs on a host that shows it.  The forms "FDCheckStruct"
// and "FDRepairStruct" are such a host; here there are two others: the
// unattended host (nothing clicked, the run started at once) and a scripted
// one for tests.
//
// Row pictures of the kinds (the program's resource file): 550 for 0, 805 for
// 1, 807 for 8, 808 for 9.  Rows are numbered from 1 in table order.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "structure/check_context.h"

class ARepairCheckDial;

class StructureCheckHost {
 public:
  virtual ~StructureCheckHost() = default;
  // Shows the dialog on form name and runs it until closed: it calls the
  // dialog's Init and OnOpened, forwards clicks to OnObjectEvent and calls
  // Idle after each posted command 1.  False when the form could not be made;
  // *accepted false when the dialog was cancelled.
  virtual bool Run(ARepairCheckDial& dialog, const std::string& form, bool* accepted) = 0;
  // One event at a progress step: the name of the object it hit, "" for
  // none.  May yield.
  virtual std::string TakeEvent() { return std::string(); }

  // What the dialog shows.
  virtual void SetRow(int32_t row, int16_t picture, const std::string& name,
                      const std::string& status);
  virtual void SetValue(const std::string& object, int32_t value) { values[object] = value; }
  virtual void SetText(const std::string& object, const std::string& text) { texts[object] = text; }
  virtual void SetEnabled(const std::string& object, bool on) { enabled[object] = on; }
  virtual void EndUpdate() {}
  virtual void SetCurrentPage(int16_t page) { this->page = page; }
  virtual void Cancel() { cancelled = true; }

  struct Row {
    int16_t picture = 0;
    std::string name, status;
  };
  std::map<int32_t, Row> rows;
  std::map<std::string, int32_t> values;
  std::map<std::string, std::string> texts;
  std::map<std::string, bool> enabled;
  int16_t page = 1;
  bool cancelled = false;
};

// Runs at once when the dialog asks for it (run at once, or a repair of the
// opening and of the damages dialog); otherwise presses "bCheck" itself, so
// that the selected operations run.  Nothing else is clicked.
class UnattendedCheckHost : public StructureCheckHost {
 public:
  bool Run(ARepairCheckDial& dialog, const std::string& form, bool* accepted) override;
  // The status texts also go out as report lines (Questions().Report).
  void SetText(const std::string& object, const std::string& text) override;
  std::string form;
};

// Clicks from a script before the run ("tSelectOp" with a row, "vVerbose"
// with a value, "bCheck", ...); events at progress steps from a second one
// (an entry per step, "" for none; "bQuit" stops).  Without "bCheck" in the
// script and without run at once, nothing runs.
class ScriptedCheckHost : public StructureCheckHost {
 public:
  struct Click {
    std::string object;
    int32_t value = 0;  // the row of "tSelectOp", the value of a variable
  };
  bool Run(ARepairCheckDial& dialog, const std::string& form, bool* accepted) override;
  std::string TakeEvent() override;
  std::deque<Click> clicks;
  std::deque<std::string> events;
  int32_t eventsTaken = 0;
  bool failToOpen = false;
  bool accept = true;
  std::string form;
};

class ARepairCheckDial {
 public:
  ARepairCheckDial(StructureCheckContext& c, StructureCheckHost& host) : c_(c), host_(host) {}
  ~ARepairCheckDial();

  void Init();
  void OnOpened();
  // object: the name of the object hit; value: the row of "tSelectOp" or the
  // variable's new value.
  void OnObjectEvent(const std::string& object, int32_t value);
  void Idle();
  void RefreshOperations();
  void SetOperationStatus(int32_t index, int32_t state);

  // The host command posted last (1 runs the checks at the next Idle).
  int16_t PostedCommand() const { return posted_; }
  StructureCheckContext& Context() { return c_; }
  StructureCheckHost& Host() { return host_; }

 private:
  void PostHostCommand(int16_t command) { posted_ = command; }
  void ShowRow(int32_t index);
  StructureCheckContext& c_;
  StructureCheckHost& host_;
  int16_t posted_ = 0;
};

// The picture of a kind's row.
int16_t KindPicture(int32_t kind);

// The host the next run uses (not owned): the unattended one when none is
// set.  Tests and the forms set theirs.
void SetStructureCheckHost(StructureCheckHost* host);
StructureCheckHost& CurrentStructureCheckHost();
