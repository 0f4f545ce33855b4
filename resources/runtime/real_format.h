// Reals and number formats: comparison with the global tolerance, reals as
// text and back, numeric display formats, special (hexadecimal, time,
// scientific) formats and alphanumeric masks.
#pragma once

#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/real_format_special.h"
#include "resources/runtime/real_format_text.h"

// Gives the kernel's values and strings their number texts: fills the hooks of
// kernel/values/number_text_hooks.h with RealToString, ApplyNumberFormat and
// ApplyTextMask.  Called once at start-up; calling it again changes nothing.
void InstallNumberTextHooks();
