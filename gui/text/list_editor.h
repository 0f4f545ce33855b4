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

#include <cstdint>

class VFrameTextEdit;
class VView;
class VRect;

// What makes the editor's text edit (on parent, with the creation flags,
// over rect); null: a plain VFrameTextEdit.  The forms install theirs, the
// filtered text edit, when they start.
using ListEditFactory = VFrameTextEdit* (*)(VView* parent, uint32_t flags, const VRect* rect);
void SetListEditFactory(ListEditFactory factory);

// Done once by the windowing layer's start-up (InstallGuiServices).
void InstallListServices();
void RemoveListServices();

// The text-edit frame of an open editor (a list's `editor`); null for null.
VFrameTextEdit* ListEditorFrame(void* editor);
