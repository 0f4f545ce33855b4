// The in-place editor of a hierarchical list's item: a text-edit frame of
// the windowing layer over the row's text, opened by a click on the selected
// item after the double-click time (or a double click, or Alt, or
// Control-Return), committed by Return, Enter, a click elsewhere, a rebuild
// or another selection, cancelled by Escape.
//
// The frame itself lives above the command library: the windowing layer
// installs HListEditorServices when it starts.  Without them no editor
// opens (HListBeginEdit answers false) and every edit operation does nothing.
#pragma once

#include <cstdint>

#include "commands/lists/hlist.h"
#include "platform/tbx_windows.h"

// An editor made by the services; the list keeps it in `editor`.
struct HListEditorServices {
  // A text editor over rect of the current port showing text in the font,
  // size and style, with a frame around it when framed; null when it cannot
  // be made.
  void* (*create)(const TbxRect& rect, int16_t font, int16_t size, uint8_t style,
                  const unsigned char* text, bool framed) = nullptr;
  void (*destroy)(void* editor) = nullptr;
  // The window object the editor lives in (the list's editorWindow), or null.
  void* (*window)(void* editor) = nullptr;
  // Its text, at most 255 characters.
  void (*get_text)(void* editor, unsigned char out[256]) = nullptr;
  // Its rectangle in the port.
  TbxRect (*rect)(void* editor) = nullptr;
  void (*move_by)(void* editor, int16_t dh, int16_t dv) = nullptr;
  void (*draw)(void* editor) = nullptr;
  // A mouse-down at the port point, a key (character, modifiers), the caret's
  // idle time.
  void (*click)(void* editor, TbxPoint where, uint32_t when, uint16_t modifiers) = nullptr;
  void (*key)(void* editor, uint8_t character, uint16_t modifiers) = nullptr;
  void (*idle)(void* editor) = nullptr;
};
// Installed once by the windowing layer (copied); a default group takes it out.
void SetHListEditorServices(const HListEditorServices& services);

// What a list asks of the form object attached to it (installed by the
// forms when they start): the object's keyboard language (the typing in
// its editor is in that language), and the notice that the list's editor
// opened or closed.  Without them the list asks nothing.
struct HListFormObjectServices {
  int32_t (*language)(void* formObject) = nullptr;
  void (*editor_changed)(void* formObject, bool open) = nullptr;
};
// Installed once by the forms (copied); a default group takes it out.
void SetHListFormObjectServices(const HListFormObjectServices& services);
// Selects the keyboard language of the attached form object while the
// editor is open (the editor's own typing follows it); nothing otherwise.
void HListSelectObjectLanguage(const HListRec* list);

// Opens the editor on the selected row; false when none opened.
bool HListBeginEdit(HListRec* list);
// Writes the editor's text into the selected item (when there is one) and
// closes the editor.
void HListCommitEdit(HListRec* list);
// Writes the editor's text into the selected item; the editor stays open.
void HListCopyEditText(HListRec* list);
// Closes the editor without writing back.
void HListDisposeEditor(HListRec* list);
bool HListIsEditing(const HListRec* list);
// Whether the event ends the edit: a mouse-down outside the editor (not in
// the scroll bar, inside the list), Return or Enter.
bool HListCommitEditOnEvent(HListRec* list, const TbxEvent& event);
// Opens the editor when a click on the selected item has waited longer than
// the double-click time (true then); else the editor's idle time.
bool HListIdle(HListRec* list);
// The editor's rectangle grown by 2 contains the point.
bool HListPointInEditor(const HListRec* list, TbxPoint where);
// The editor moved with the rows by dv pixels.
void HListMoveEditor(HListRec* list, int16_t dv);

// What the interaction and the drawing hand the open editor.
void HListEditorClick(HListRec* list, const TbxEvent& event);
void HListEditorKey(HListRec* list, uint8_t character, uint16_t modifiers);
void HListEditorDraw(HListRec* list);
// The open editor's rectangle; false without one.
bool HListEditorRect(const HListRec* list, TbxRect* rect);
