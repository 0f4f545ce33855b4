// The base of the maintenance window and its dialogs: a form of the
// program's resource file opened by name in a dialog context of its own,
// its objects reached by their variables' names.  A dialog runs modally
// (RunModal) or modelessly, fed one event at a time by the maintenance loop
// (DispatchEvent).  Each click on an object that acted comes to HandleClick
// with the object's name.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "language/dialogs/dialog_context.h"
#include "processes/process_events.h"

// The maintenance window's dialogs run on the dialog contexts directly; the
// namespace keeps this base apart from the framework's VDialQz
// (gui/dialogs/vdialqz.h), which goes through the host entry.
namespace maintenance_window {

class VDialQz {
 public:
  // titleItem: the window's title, an item of 'STR#' 8012.
  VDialQz(const char* formName, int16_t titleItem);
  virtual ~VDialQz();
  VDialQz(const VDialQz&) = delete;
  VDialQz& operator=(const VDialQz&) = delete;

  // Opens the form (modal: a modal window, else a modeless one of kind 4):
  // Preset sets the values its objects take as they load, then Init and
  // OnOpened set the rest before it is first drawn.  False
  // when the form cannot be had (nothing is left open).
  bool Open(bool modal);
  // Opens and runs the dialog until an accepting or cancelling object closes
  // it (or Close is called from a click); the window is gone on return.
  // True when it was accepted.  May yield: yes.
  bool RunModal(bool* opened = nullptr);
  // One event for the open dialog; false once it has closed (its window is
  // gone then).  May yield: yes (a click may run an operation).
  bool DispatchEvent(ProcessEventRecord* event);
  // Closes the dialog; accepted says how a modal run ends.
  void Close(bool accepted);
  // A click or key its window took, for the dialog's next turn.
  void QueueEvent(const ProcessEventRecord& event) { pending_.push_back(event); }
  bool IsOpen() const { return context_ != nullptr && !closing_; }
  DialogContext* context() const { return context_; }
  TbxNativeWindow Window() const;

  // The variables, by name.
  void SetText(const char* name, const std::string& text);
  std::string GetText(const char* name);
  // The text of an entry area: while it is being typed into, what is typed
  // reaches its variable only once the entry is validated, which this does.
  std::string TypedText(const char* name);
  void SetLong(const char* name, int32_t value);
  int32_t GetLong(const char* name);
  void Enable(const char* name, bool enable);
  bool IsEnabled(const char* name);
  void Show(const char* name, bool visible);
  void GotoPage(int16_t page);
  // Every variable object of the variable shows title (a button's caption).
  void SetTitle(const char* name, TbxConstPString title);
  // While an operation runs inside a click: the events that came since (the
  // window redrawn, clicks taken) handled now, without starting anything;
  // the name of the object the last click hit, "" for none.
  std::string PollHit();
  int16_t CurrentPage();
  // Where the last mouse-down the dialog took lay, in its window's content
  // coordinates (the form's).
  TbxPoint LastClickInWindow() const;
  // Whether the last mouse-down was the second of a double click (within
  // the double-click time of the one before, a few pixels from it).
  bool LastClickWasDouble() const { return doubleClick_; }

 protected:
  // The variables are set but no object exists yet: an entry area loads
  // its text from its variable once, when it becomes the current object
  // at the form's loading, so its first value is set here.
  virtual void Preset() {}
  virtual void Init() {}
  virtual void OnOpened() {}
  virtual void HandleClick(const std::string& name) { (void)name; }
  // An idle turn (no event came).
  virtual void OnIdle() {}
  // After each mouse-down the form took: a click in a list box changes its
  // selection array without a hit.
  virtual void AfterMouseDown() {}
  // A key before the form takes it; true when the dialog took it itself.
  virtual bool BeforeKey(const ProcessEventRecord& event) {
    (void)event;
    return false;
  }

 private:
  void TakeHit(const unsigned char hitName[32]);
  void TakeClick(const ProcessEventRecord& event);
  void HandleOne(ProcessEventRecord* event);
  void Reactivate();
  void Dispose();

  unsigned char formName_[32] = {};
  int16_t titleItem_;
  DialogContext* context_ = nullptr;
  bool closing_ = false;
  bool accepted_ = false;
  std::deque<ProcessEventRecord> pending_;
  TbxPoint lastClick_{0, 0};  // global
  uint32_t lastClickWhen_ = 0;
  bool doubleClick_ = false;
};

}  // namespace maintenance_window

using maintenance_window::VDialQz;

// Whether nobody is left to answer a dialog: the script of a headless run
// has run out, the frame was closed or a quit was asked for.
bool NobodyAnswers();
// Hands an update or activate event to the open dialog owning its window;
// false when none does.
bool RouteWindowEvent(ProcessEventRecord* event);
