// The runtime services' number and mask formatting, as the kernel's values and
// strings use it.  The formatting itself lives with the runtime services, which
// sit above the kernel; they install their routines here at start-up
// (InstallNumberTextHooks in resources/runtime).  Until then a real's text is
// empty and formats and masks leave the text as it is.
#pragma once

#include "platform/tbx_types.h"

struct NumberTextHooks {
  // The display text of *value into out (81 bytes, followed by the 8 bytes of the
  // double); '.' as the separator when useDot is set, else the locale's.
  void (*real_to_string)(const double* value, TbxPString out, bool useDot) = nullptr;
  // The number text (in/out) shown through a numeric display format.
  void (*apply_number_format)(TbxPString text, TbxConstPString format) = nullptr;
  // The text (in/out) shown through an alphanumeric mask.
  void (*apply_text_mask)(TbxPString text, TbxConstPString mask) = nullptr;
};

void SetNumberTextHooks(const NumberTextHooks& hooks);
const NumberTextHooks& GetNumberTextHooks();
