// The built-in commands on BLOB values (numbers 525, 526, 532 to 536, 548 to
// 555, 558 to 560, 605 and 606), on the command frame.  Each sets the OK
// value to 0, to 1 when it has done its work, and publishes it.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"

// 605 size, 606 resize, 558 copy, 559 insert, 560 delete.
void CmdBlobSize(CommandFrame* f, int16_t selector);
void CmdBlobResize(CommandFrame* f, int16_t selector);
void CmdBlobCopy(CommandFrame* f, int16_t selector);
void CmdBlobInsert(CommandFrame* f, int16_t selector);
void CmdBlobDelete(CommandFrame* f, int16_t selector);
// 548 integer, 550 longint, 552 real, 554 text into a BLOB (the selector is
// the command number); 549, 551, 553 numbers and 555 a text out of one.
void CmdBlobPut(CommandFrame* f, int16_t selector);
void CmdBlobTake(CommandFrame* f, int16_t selector);
void CmdBlobTakeText(CommandFrame* f, int16_t selector);
// 532 variable to BLOB, 533 BLOB to variable.
void CmdBlobStoreVariable(CommandFrame* f, int16_t selector);
void CmdBlobRestoreVariable(CommandFrame* f, int16_t selector);
// 525 document to BLOB, 526 BLOB to document.
void CmdBlobReadDocument(CommandFrame* f, int16_t selector);
void CmdBlobWriteDocument(CommandFrame* f, int16_t selector);
// 534 compress, 535 expand, 536 compression properties.
void CmdBlobCompress(CommandFrame* f, int16_t selector);
void CmdBlobExpand(CommandFrame* f, int16_t selector);
void CmdBlobCompressionInfo(CommandFrame* f, int16_t selector);
