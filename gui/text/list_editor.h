// The in-place editor of the hierarchical lists' items (commands/lists/
// hlist_editor.h): a text-edit frame in a window wrapper of its own over the
// list's port, placed on the row of the item being edited.
//
// The list asks for it through HListEditorServices; this installs them.
// The editor takes the list's font and size and the item's face (bold 1,
// italic 2, underline 4, strikeout 8), shows the item's text all selected,
// and answers its text as Mac Roman (characters it cannot hold become '?').
// A port that belongs to no window gets no editor.  GUI thread only.
#pragma once

class VFrameTextEdit;

// Done once by the windowing layer's start-up (InstallGuiServices).
void InstallListEditor();
void RemoveListEditor();

// The text-edit frame of an open editor (a list's `editor`); null for null.
VFrameTextEdit* ListEditorFrame(void* editor);
