// What every dialog of the chart module shares: its run on a host form
// through the dialog services (a context whose variables are set before
// the form opens, the title from the module's title list, the modal loop,
// the close with the caller's port restored), object names with the
// trailing @ that stands for any ending, pop-ups filled from the module's
// menus, the list of display formats and the redraw of a chart object
// after its options changed.  May yield: inside the host's dialog services.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtTitleList = 14507;
constexpr int16_t kCtFormatList = 14511;
constexpr int16_t kCtDialogTexts = 14512;

// One dialog on a host form.  Begin makes and enters the context (the
// variables set until Open belong to the form's first display); Open
// leaves it and opens the form; Step runs one pass of the modal loop; End
// closes the dialog and gives the caller its port back.  A form the host
// cannot open ends the dialog as cancelled.
class CtDialog {
 public:
  CtDialog();
  ~CtDialog();
  CtDialog(const CtDialog&) = delete;
  CtDialog& operator=(const CtDialog&) = delete;

  int32_t context() const { return context_; }
  int32_t dialog() const { return dialog_; }
  // Item n of the title list; an empty title for 0.
  bool Open(const char* form, int16_t titleItem);
  bool OpenWithTitle(const char* form, const uint8_t* title);
  // False once the host reports the dialog finished.  The form's object
  // events (4 a click, 13 a double click, 16 a drop, 20 a changed value,
  // ...) are heard through the module's event router; a pass of the host
  // may raise several, and each comes back as a turn of its own: hit() is
  // the object clicked in the turn (empty for none), events() its event.
  bool Step();
  const uint8_t* hit() const { return hit_; }
  bool Hit(const char* pattern) const;
  struct Event {
    int16_t code;
    uint8_t name[32];  // length-prefixed
  };
  static constexpr int32_t kMaxEvents = 64;
  int32_t eventCount() const { return eventCount_; }
  const Event& event(int32_t i) const { return events_[i]; }
  // Whether the pass raised event code on an object matching pattern.
  bool Raised(int16_t code, const char* pattern) const;
  bool cancelled() const { return cancelled_; }
  void End();
  // This host ends a pass only at a button: a dialog whose objects follow
  // each choice (a check box, a list's double click) answers each event
  // at once, while the pass still runs, through react (hit() and event(0)
  // are the event's then); Step hands back only what it did not answer.
  void ReactAtOnce(std::function<void()> react) { react_ = std::move(react); }

 private:
  TbxPort port_;
  int32_t context_ = 0;
  int32_t saved_ = 0;
  int32_t dialog_ = 0;
  bool entered_ = false;
  bool ended_ = false;
  bool cancelled_ = true;
  uint8_t hit_[256] = {0};
  bool Deliver();
  Event events_[1] = {};
  int32_t eventCount_ = 0;
  Event heard_[kMaxEvents] = {};
  int32_t heardCount_ = 0, next_ = 0;
  bool finished_ = false;
  uint32_t router_ = 0;
  std::function<void()> react_;
  friend void CtDialogHeard(CtDialog* dialog, const uint8_t* name, int16_t code);
};

// The router's report of one object event of the running pass.
void CtDialogHeard(CtDialog* dialog, const uint8_t* name, int16_t code);

// Whether a hit object's name (length-prefixed) matches pattern: the same
// name, or for a pattern ending in @ every name that starts with the part
// before it.
bool CtHitMatches(const uint8_t* hit, const char* pattern);
// The character after pattern's part before @ in the hit's name, as a
// digit or letter number: '0'..'9' give 0..9, 'A'..'Z' give 1..26; -1 for
// a hit that does not match.
int16_t CtHitSuffix(const uint8_t* hit, const char* pattern);

// "name" followed by one character: writes a C string of at most 31.
void CtIndexedName(const char* prefix, char suffix, char out[32]);

// A pop-up filled from the module's menu, set to item (1-based; 0 none).
void CtSetPopUp(int32_t dialog, const char* name, int16_t menu, int32_t item);

// The display formats' pop-up: element 1 "no format", then the 29 formats;
// chosen at the element that holds the stored text, else 1.
void CtFillFormatPopUp(int32_t dialog, const char* popUp, const char* field, const uint8_t* stored);
// After a click on the pop-up: element 1 empties the field, any other
// copies its text into it.
void CtFormatPopUpChosen(int32_t dialog, const char* popUp, const char* field);

// A value from the table of (stored, item) pairs; fallback when none.
struct CtValueItem {
  int16_t stored, item;
};
int16_t CtItemOfValue(const CtValueItem* table, int32_t count, int16_t stored, int16_t fallback);
int16_t CtValueOfItem(const CtValueItem* table, int32_t count, int16_t item, int16_t fallback);

// After an accepted option dialog: the document is modified, the pending
// undo step committed (option changes are not undoable), the object
// marked changed and redrawn: its old frame invalidated, the chart laid
// out again (or told that its legend or grid changed) and its new frame
// invalidated.
void CtRedrawAfterOptions(CtArea* area, TbxHandle object, bool legendChanged);
