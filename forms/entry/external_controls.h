// The native controls that plug-in areas make while they are initialised,
// kept by the data-entry context with the page they belong to, so that each
// shows only with its page.  The list is sorted by the control's number (an
// unsigned 32-bit value) and is made by the first AddExternalControl.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_controls.h"
#include "platform/tbx_types.h"

class saisierec;

struct ExternalControlEntry {
  TbxControl control = 0;
  int16_t page = 0;
  uint8_t hiddenByPage = 0;  // hidden because another page is shown
  uint8_t spare = 0;
};

class AExternalControlArray {
 public:
  // Inserted at its place in the sort order.
  void Insert(const ExternalControlEntry& entry);
  std::vector<ExternalControlEntry>& entries() { return entries_; }

 private:
  std::vector<ExternalControlEntry> entries_;
};

// Makes the context's list on the first call; with a control, records it
// for page (shown, not hidden by a page change).
void AddExternalControl(saisierec* context, TbxControl control, int16_t page);
// Draws, last to first under the context's window port, the visible controls
// of page that no page change hid; invisible ones are refreshed.
void DrawExternalControls(saisierec* context, int16_t page);
// Page shown: controls of other pages that are visible are hidden (without
// drawing) and marked; marked controls of this page are shown again.  A
// control that was invisible before stays so.
void ShowExternalControlsOfPage(saisierec* context, int16_t page);
// Deletes the context's list (the controls stay their window's).
void DeleteExternalControls(saisierec* context);
