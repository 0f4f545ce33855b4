// What the module's core asks of the chart editor and the document code:
// the area's event handler and port, its layout, the document's disposal,
// the save question, pending undo and the chart windows.  Those parts fill
// this table when they start (CtInstallEditorServices); a slot left null
// answers as an area with nothing to edit: no drawing, nothing pending,
// nothing to save.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct CtEditorServices {
  // The area's event handler, for events the core does not answer itself.
  void (*area_event)(TbxHandle area, void* event) = nullptr;
  // The handler of an area of a form without a table (kind 3).
  void (*own_event)(TbxHandle area, void* event) = nullptr;
  // Asks whether to save the area's changed document; true when the user
  // cancelled (the area then stays open).
  bool (*save_question)(TbxHandle area, bool withCancel) = nullptr;
  // Sets a new area's display up from its kind and its document defaults.
  void (*setup_display)(TbxHandle area) = nullptr;
  // Prepares the area's port for drawing and events.
  void (*prepare_port)(TbxHandle area) = nullptr;
  // After the area's rectangle changed: moved relocates its controls,
  // resized lays it out again.
  void (*relayout)(TbxHandle area, bool moved, bool resized) = nullptr;
  // Drops the area's pending events and invalidations before it closes.
  void (*drop_pending)(TbxHandle area) = nullptr;
  // Ends the area's text editing and selection.
  void (*end_editing)(TbxHandle area) = nullptr;
  // Disposes the area's document: its object list, links and pending objects.
  void (*dispose_document)(TbxHandle area) = nullptr;
  // Commits the area's pending undo record before a routine changes it.
  void (*commit_undo)(TbxHandle area) = nullptr;
  // Closes every chart window (at shutdown).
  void (*close_chart_windows)() = nullptr;

  // The strips' part of the view (menu strip, chart button, tool strip),
  // filled by the strip code.  place_tool_strip lays the chart button and
  // the tool buttons out in the band after a layout change; zoom_button
  // shows the zoom tool button up at zoom 1.0, down otherwise.
  void (*place_tool_strip)(struct CtArea* area) = nullptr;
  void (*zoom_button)(struct CtArea* area, bool atOne) = nullptr;
  // Draws the menu strip and the band (an update of the area).
  void (*draw_strips)(struct CtArea* area) = nullptr;
  // Draws the rulers and their corner box with the marks of the mouse.
  void (*draw_rulers)(struct CtArea* area) = nullptr;
  // A click in the menu strip: the menus tracked; the chosen menu and item
  // (0 for none) for the command dispatch.
  void (*track_menu_strip)(struct CtArea* area, TbxPoint point, int16_t* menu,
                           int16_t* item) = nullptr;
  // Tracks the window button at the strip's right end; true when released
  // inside.
  bool (*track_window_button)(struct CtArea* area, TbxPoint point) = nullptr;
  // Menu state (enable and check marks) brought up to date.
  void (*refresh_menus)(struct CtArea* area) = nullptr;
  // The menus rebuilt from the loaded menus' masks and the restrictions
  // (the editing window opens, the restrictions change).
  void (*reset_menus)(struct CtArea* area) = nullptr;
  // Runs item of menu (1 to 25) as a menu command; the command's CtError.
  int16_t (*menu_command)(struct CtArea* area, int16_t menu, int16_t item) = nullptr;
  // The tooltip's idle turn and a point the host passes for it.
  void (*tip_idle)(struct CtArea* area, TbxPoint point) = nullptr;
  // A click in the content, the chart button, the tool strip or the rulers
  // (the editor's tools); event is the platform event or host area event.
  void (*content_click)(struct CtArea* area, TbxPoint point, int16_t modifiers) = nullptr;
  // An arrow key (28 left, 29 right, 30 up, 31 down) for the selection or
  // the text being edited: withCommand resizes, else it moves.
  void (*arrow_key)(struct CtArea* area, uint8_t character, bool control,
                    bool withCommand) = nullptr;
};

// Installed whole (copied); a default-constructed table takes it out.
void CtInstallEditorServices(const CtEditorServices& services);
const CtEditorServices& CtEditor();
