// The process menu bar around a modal dialog: disabled at its first step,
// the items it disabled remembered in the context's saved menu state (a
// handle of 8-byte entries: 32-bit menu id, 32-bit item), and enabled again
// when the dialog closes.
#pragma once

struct DialogContext;

// Disables the running process's menu bar for the dialog unless it already
// is: with menu 1500 every menu but 1500 and 151 (in menu 1 item 1 only),
// each disabled item recorded; else every menu but 262 (when the bar holds
// it).  Nothing when the saved state cannot be allocated or the process has
// no bar.
void DialogDisableMenus(DialogContext* context);
// Enables again what DialogDisableMenus disabled and frees the saved state.
// recordedOnly: only the recorded items come back when the bar holds menu
// 1500 (the end of a step); otherwise every menu is enabled again (a stop).
void DialogRestoreMenus(DialogContext* context, bool recordedOnly);
