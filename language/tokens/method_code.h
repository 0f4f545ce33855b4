// Method resources ('CCQz') and the lines of code they hold.
//
// 'CCQz' (native order; the resource layer swaps a foreign-order file's):
//   off size field
//   0   8    four 16-bit values, kept and copied (the packer writes 80, 40,
//            400, 400)
//   8   2    line count n: negative in the structured layout (|n| lines),
//            positive in the linked layout
//   10  ...  |n| line records: 16-bit length L, then L bytes of a CodeLine
//            from its header on.  The packer writes L = used length + 18.
// A record shorter than a line header, or too short for its used length, or
// running past the resource, damages the resource; so does a count of more
// lines than the resource can hold.
//
// A lines array is a handle of 32-bit CodeLine handle ids, one per line; the
// caller owns it and its lines (DisposeCodeLines).
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t {
  kMethodCodeHeader = 10,
  kLineRecordExtra = 18,  // line header and two bytes of slack
};

// Unpacks size bytes of a method resource: *header gets the 8 head bytes,
// *count the line count as stored, *lines a new lines array with |count|
// handles of exactly L bytes each.  A damaged resource or a memory failure
// frees what was made: *lines null, *count 0 and CodeMemoryError() -1 for
// damage (the platform's code for memory).
void UnpackCodeResource(const uint8_t* data, int32_t size, TbxHandle* lines, int16_t* count,
                        uint8_t header[8]);
// Packs the lines (a lines array) into a new method resource handle (the
// caller's): the head 80, 40, 400, 400 and -count, then each line's record.
// Packing stops at the first failed growth (the handle holds the lines
// packed so far and the count written); null when the handle cannot be made.
// With dispose the lines and the array are freed.
TbxHandle PackTokenizedLines(TbxHandle lines, bool dispose);
// Frees every line of a lines array, then the array.
void DisposeCodeLines(TbxHandle lines);
// The line handles in an array.
int32_t CodeLineCount(TbxHandle lines);
TbxHandle CodeLineAt(TbxHandle lines, int32_t i);

// While set, code comes from the application's resource chain (a dialog of
// the application runs), else from the structure.
void SetMethodCodeFromApplication(bool on);
// The test of "a dialog of the application runs its form and code", which
// the dialogs install at the program's start (null: only the switch above).
void SetApplicationDialogTest(bool (*inApplicationDialog)());
// The switch, or the installed test.
bool MethodCodeFromApplication();

// 'CCQz' number from the application's resource chain, unpacked; null (and
// *count 0) when missing or damaged.
TbxHandle LoadCodeResourceFromChain(int16_t number, int16_t* count, uint8_t header[8]);
// The code of method number for a run: from the application's chain inside
// an application dialog, else from the structure file (nothing for number 0).
TbxHandle GetCodeResourceInfo(int16_t number, int16_t* count, uint8_t header[8]);

// The application's own procedures, from 'TPQz' 0 of its resource chain:
// a handle of 40-byte entries sorted by name:
//   0 32 name (at most 31 characters); 32 2 'CCQz' number; 34 2 line count
//   (0 until loaded); 36 4 lines array (null until loaded).
// Null when the resource is missing or memory is short.
TbxHandle LoadAppProcedureDirectory();
// Frees every loaded lines array, then the directory.
void ReleaseAppProcedureDirectory(TbxHandle directory);
// The code of the procedure named name (loaded on first use and kept):
// the lines array, *count and *number; null and zeros when not found.
TbxHandle FindAppProcedureCode(TbxHandle directory, TbxConstPString name, int16_t* count,
                               int16_t* number);
