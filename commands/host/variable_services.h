// The variable, name and conversion services of the host entry: the
// running process's variables by name, the project's procedures and the
// built-in commands by name and number, values turned into their display
// texts and back, and arrays of reals between the two real formats.
//
// A value travels as a ValueCell whose host object id (kValueCell) is in
// pointer.  While the process runs inside a dialog context the variable
// services work on the process's own table, not the dialog's.
//
//   19 / 125  reads process (interprocess) variable text into the cell; the
//             cell then shares the variable's storage (undefined, type 5,
//             when there is no such variable)
//   20 / 126  sets it from the cell, which the table takes over; with flagC
//             the variable's old value is freed first (never when it is the
//             very storage the cell holds)
//   514       creates the variable text, when absent, with an empty value of
//             the type in paramA's low byte; a name beginning with 0xD7 or
//             "<>" names an interprocess variable (the prefix removed)
//   117 / 508 paramA = the procedure's slot / number of name text, 0 absent
//   509       name = the name of procedure number shortOut, empty absent
//   506       paramA = the number of command name text, 0 absent
//   507       name = the name of command shortOut (empty below 1)
//   47        name = the display text of the value in the slot of type
//             paramA's low byte (alpha: name through the mask in text;
//             numbers through the format in name; dates in format paramB, 4
//             taken as 7; times in format paramB)
//   61        parses name as type paramA: real, date, integer, long
//             integer or time
//   156 / 157 the real array in handle pointer from 8-byte reals to 10-byte
//             extended reals, and back; result the memory code
//
// An unknown cell or handle id answers -1, changing nothing.  May yield: no.
#pragma once
