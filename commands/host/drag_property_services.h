// The host services on the drag-and-drop properties of what a form-object
// reference names: 524 sets (or, without a description, removes) them and
// 525 reads a copy of them.  The reference names a language window (its
// area reference) or else the first plug-in or external area object of the
// current form that carries it (the value 221 gives it).
//
// A description is a handle holding the properties' block (the layout of
// gui/clipboard/drag_drop.h: version 1, margins, actions, capacity, count,
// then 70 bytes per flavour).  The layers that keep the carriers install
// them at start-up: the shell's language windows and the forms' area
// objects; without them nothing carries a reference.
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"
#include "platform/tbx_types.h"

// One kind of holder of properties.
struct HostDragCarrier {
  // False when nothing of this kind carries the reference; otherwise its
  // properties become a copy of the block (size bytes, already checked), or
  // are removed for a null block.
  bool (*set)(int32_t reference, const uint8_t* block, int32_t size) = nullptr;
  // False when nothing of this kind carries the reference; otherwise *out
  // is a new handle with a copy of its properties' block (the caller's), or
  // null when it has none.
  bool (*get)(int32_t reference, TbxHandle* out) = nullptr;
};
// Installed whole (copied); a default-constructed one takes it out.
void SetLanguageWindowDragCarrier(const HostDragCarrier& carrier);
void SetAreaObjectDragCarrier(const HostDragCarrier& carrier);

// Whether size bytes are a whole block of version 1: its header and as many
// flavour entries as its count says.
bool IsDragPropertiesBlock(const uint8_t* block, int32_t size);

std::span<const HostServiceRow> DragPropertyServiceRows();
