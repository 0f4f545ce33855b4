// The method services of the host entry: method text and tokenized code run
// in the running process, tokenized code made, converted and shown as text,
// and project methods called by number.
//
//   30 / 31   tokenizes the text in handle pointer and runs it as a statement
//             (31: evaluates it, the result into the cell paramA); result =
//             EngineLastError after the run
//   83 / 84   the same for the tokenized code in handle pointer, converted
//             first when it is older; a conversion error goes to result and
//             nothing runs
//   82        paramA = a new handle (the caller's) of tokenized code with its
//             header made from the text in handle pointer; 0 when the text
//             holds no statement
//   116       pointer = a new text-edit record holding the text of the
//             tokenized code in handle paramA (empty when it cannot be
//             converted); result = the conversion error
//   162       converts the tokenized code in handle pointer in place; result
//             0, -50 damaged, -108 memory short
//   118       calls project method paramA with the cells 0 to paramB of the
//             value-cell array pointer (registered with room for them; 0 and
//             paramB -1 for none); a number outside 1..32767 answers -1 and
//             runs nothing
// The tokenized code is one line (token_code.h).
//
// Running text or code (30, 31, 83, 84) does nothing while a quiet section is
// open in process 1.  While it runs the process is busy for the process
// manager, the process's own variables are current (not a dialog's), the
// three runtime-mode flags are clear, and a runtime error pending before the
// call is kept aside: the code runs and the pending error is back afterwards.
// Everything switched is put back on every way out.
//
// A code handle that is none answers -109 (83, 84, 116, 162); an unknown
// text handle or cell id -1; neither runs anything.  May yield: as the code run does.
#pragma once

#include <cstdint>

// Host calls running code at present (nested calls counted).
int16_t HostCodeCallDepth();
