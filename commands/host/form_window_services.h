// The host services that act on the live form of the current form window:
// 428 selects characters in the text of an object being edited, 445 and 446
// read and write an item of the form window's 16-bit settings, 511 and 512
// redraw the objects of a variable name or of a field, 180 drags a form
// object, 306 sends the entry to an object by its name, 536 finds an object
// by its drag-and-drop properties.  The forms install
// the routines at start-up (SetHostFormServices); without them each of these
// services answers -1 (not available).
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"
#include "platform/tbx_types.h"

struct HostFormServices {
  // 428: selects characters start..end of the text of object (a live form
  // object's id) while it is edited; nothing otherwise.
  void (*select_characters)(int32_t object, int32_t start, int32_t end) = nullptr;
  // 445: item of the current form window's settings; false without one.
  bool (*read_window_setting)(int16_t item, int16_t* value) = nullptr;
  // 446: writes the item (14 to 17 the window's rectangle: the window
  // moves); false without a current form window.
  bool (*write_window_setting)(int16_t item, int16_t value) = nullptr;
  // 511: every shown variable object of the name is redrawn, else the whole
  // current form window.
  void (*redraw_objects_named)(TbxConstPString name) = nullptr;
  // 512: the same for the objects of field of table.
  void (*redraw_field_objects)(int16_t table, int16_t field) = nullptr;
  // 180: drags object (a live form object's id) from where the mouse is;
  // the drop result: the actions the drop took, -1 when nothing took it, 0
  // when the drag did not start.
  int32_t (*drag_form_object)(int32_t object) = nullptr;
  // 306: the entry of the current form goes next to the object of that name
  // (by its variable's name with byVariable), once the event being handled
  // is over.
  void (*go_to_object_named)(TbxConstPString name, bool byVariable) = nullptr;
  // 536: the id of the first object of the current form, plug-in and
  // external areas excepted, whose drag-and-drop properties equal the
  // description (size bytes, the properties' block layout); 0 none.
  int32_t (*find_object_by_drag_properties)(const uint8_t* block, int32_t size) = nullptr;
};
// Installed whole (copied); a default-constructed group takes it out.
void SetHostFormServices(const HostFormServices& services);

std::span<const HostServiceRow> FormWindowServiceRows();
