// The syntax of the built-in commands: resource 'SYNT' 0 (from the open
// resource files, else from the structure file), copied once into memory of
// the language with every offset, count and link checked.
//
// 'SYNT' 0 (big-endian, as stored; nothing turns it around on reading): a table of 32-bit offsets,
// one per command number (command n at 4 * (n - 1)), each to that command's record: a 16-bit
// descriptor count N, a 16-bit busy count, then N descriptors of 12 bytes:
//   0 kind; 2 int16 descriptor on mismatch (-1 none); 4 optional;
//   5 continuation (1 repeat, 2, 3); 6 checks the end; 8 int16 next (-1
//   none); 10 int16 alternative next.
// An offset that points into the table itself (the number is beyond it), a
// record or descriptor that runs past the resource, a count below 0 or an
// unknown kind give the command no syntax; a link outside 1..N counts as -1.
#pragma once

#include <cstdint>
#include <vector>

enum : uint8_t {
  kArgEnd = 0,
  kArgNumber = 1,
  kArgReal = 2,
  kArgString = 3,
  kArgText = 4,
  kArgDate = 5,
  kArgBoolean = 6,
  kArgTime = 7,
  kArgPointer = 8,
  kArgAny = 9,
  kArgDefined = 10,
  kArgVariable = 11,
  kArgField = 12,
  kArgVariableOrField = 13,
  kArgTableField = 14,
  kArgTable = 15,
  kArgParameter = 16,
  kArgAnyField = 17,
  kArgVariableOrFieldOrParameter = 18,
  kArgVariableOrParameter = 19,
  kArgOperatorFirst = 20,
  kArgOrderOperator = 30,
  kArgCallPosition = 31,
};

struct SyntaxDescriptor {
  uint8_t kind = kArgEnd;
  int16_t onMismatch = -1;
  uint8_t optional = 0;
  uint8_t continuation = 0;
  uint8_t checksEnd = 0;
  int16_t next = -1;
  int16_t alternative = -1;
};

struct CommandSyntax {
  std::vector<SyntaxDescriptor> descriptors;
};

// The syntax of command number; false when there is no 'SYNT' 0 or no valid
// record for it.
bool FindCommandSyntax(int16_t number, CommandSyntax* out);
// Reads the syntax of command number from the bytes of a 'SYNT' resource.
bool ParseCommandSyntax(const uint8_t* data, int32_t size, int16_t number, CommandSyntax* out);
// Forgets the copy (a new database, the end of the program, tests).
void ResetCommandSyntax();
