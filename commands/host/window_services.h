// The window services of the host entry that the framework's engine asks
// when it makes its windows.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"

// 357: the kind of the next window the shell registers, from the selector in
// the low 16 bits of paramA (0 to 11); another selector answers -1 and
// changes nothing.
void ServeNextWindowKind(PluginParamBlock* block);
