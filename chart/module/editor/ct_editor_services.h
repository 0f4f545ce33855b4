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
};

// Installed whole (copied); a default-constructed table takes it out.
void CtInstallEditorServices(const CtEditorServices& services);
const CtEditorServices& CtEditor();
