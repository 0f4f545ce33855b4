// The steps of opening a database that read and complete the structure's own
// settings: its menu bars ('LIBA' 0 and the 'BAQz' bars it names), the menus'
// style flags ('MEN4', once, marked by 'VLFG' -2 and 'MNFG' -2), the table
// properties ('TPQz' 0, 44-byte entries), the database properties ('DBPR' 0,
// at least 20 bytes) and the language settings ('LEQz' 0, at least 10 bytes).
//
// 'LIBA' 0: a 16-bit count, then that many 16-bit 'BAQz' ids (-1: none).
// 'MEN4': a 110-byte head, then 86-byte item records from byte 24 of the
//   resource whose 16-bit style word is at byte 64 of each record.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_memory.h"

// Error kinds of these steps, as the error report names them.
enum : int16_t {
  kMenuBarsErrorKind = 5,
  kTablePropertiesErrorKind = 6,
};

// Loads the menu bars of the open structure.  0, or the code (kind 5
// reported, the engine's failed flag set).  A structure that still holds
// menus of the older layout ('MEQz' 0) is refused with -192 (not converted).
int16_t LoadMenuBars();
// The bars loaded by LoadMenuBars ('BAQz' handles of the structure, null for
// an id of -1), in their order.
const std::vector<TbxHandle>& MenuBars();

// Clears, once per structure, bit 0x40 of every menu item's style word
// ('VLFG' -2 then set), then bits 0x1E and 0x20 ('MNFG' -2 then set); the
// menus changed are written.  0 or the resource layer's code.
int16_t UpdateMenuStyleFlags();

// Loads 'TPQz' 0 and counts its entries.  0; a missing resource reports
// kind 6, sets the engine's failed flag and gives the code.
int16_t LoadTableProperties();
int32_t TablePropertyCount();

// 'DBPR' 0 made at least 20 bytes (new bytes 0xFF; a missing one is made of
// ten words 0xFFFF) and 'LEQz' 0 at least 10 bytes (a missing one is 50
// bytes: a 16-bit 0, a 32-bit 0, the rest 0).  0 or the resource layer's code.
int16_t EnsureDatabaseProperties();

// Forgets what LoadMenuBars and LoadTableProperties loaded (the database is
// closed).
void ForgetStructureSettings();
