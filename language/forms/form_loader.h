// Loading a form resource ('FOQz', by number) into a form record.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kFormResourceType = TbxFourCC("FOQz");

// Loads the form resource of that number from the resource chain into a new
// form record (*form, owned by the caller until ObjectTreeDispose; null on any
// error).  A resource in the layout format (beginning with 'FORM' in either
// byte order) needs the forms layer's converter, which this program does not
// have yet: it loads no form (kFormResourceErr).  A flat form must be of
// version 13 (else kFormResourceErr); its fonts are then renumbered from the
// 'FON#' resource of the same number when there is one (form_fonts.h).  Answers 0, the resource layer's code,
// kFormResourceErr or kMemFullErr.
OSErr LoadFormRecord(int16_t formNumber, TbxHandle* form);
