// The dialog services: the chart module, plug-ins and the framework run the
// language's dialog contexts through the host entry by their 32-bit ids
// (DialogIdOf).  Every service that takes a dialog checks its id first: an
// id that names no live context (never given, or its context released)
// answers -1 and does nothing, so a caller that kept an old reference never
// reaches freed memory.
//
// Names travel zero-terminated in the block's name field (at most 31
// characters), texts as length-prefixed strings in text.  A window's
// position is remembered per user (dialog_positions.h), never in the
// program's resource file; a dialog opened in mode 1 never remembers it.
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"
#include "platform/tbx_types.h"

// The value the dialog layer puts in longOut of the opening service so that
// its "keep hidden" byte counts: both sides share it.
constexpr uint32_t kDialogLayerSignature = TbxFourCC("DLQz");

// The mode a dialog was opened in (the opening's shortOut); 0 for an id that
// names no live dialog or one not opened through the service.
int16_t HostDialogMode(uint32_t dialog);

std::span<const HostServiceRow> DialogServiceRows();
