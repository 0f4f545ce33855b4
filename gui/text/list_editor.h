// What the hierarchical lists (commands/lists) take from the windowing
// layer: the in-place editor of an item (hlist_editor.h), a text-edit frame
// in a window wrapper of its own over the list's port, placed on the row of
// the item being edited; and the styled-text drawing of their row texts
// (hlist_display.h), through the shared text edit.
//
// The lists ask for them through HListEditorServices and
// HListStyledTextProc; this installs them.
// The editor takes the list's font and size and the item's face (bold 1,
// italic 2, underline 4, strikeout 8), shows the item's text all selected,
// and answers its text as Mac Roman (characters it cannot hold become '?').
// A port that belongs to no window gets no editor.  GUI thread only.
#pragma once

class VFrameTextEdit;

// Done once by the windowing layer's start-up (InstallGuiServices).
void InstallListServices();
void RemoveListServices();

// The text-edit frame of an open editor (a list's `editor`); null for null.
VFrameTextEdit* ListEditorFrame(void* editor);
