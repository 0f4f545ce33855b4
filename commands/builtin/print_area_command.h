// Command 708: where an area of the form being printed was printed.  The
// area number (0 the detail band, 100 the header, 200 the footer, 201 ...
// the further headers, 300 ... the breaks) names an area of the printed
// form; the answer is its position (-1 for a negative one) with OK 1, or -1
// with OK 0 for an area the form lacks.  Only while the running method
// prints (phases 5, 6, 7 and 23) for a form being printed; otherwise
// runtime error 71, OK 0 and -1.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdPrintAreaPosition(CommandFrame* f, int16_t);  // 708
