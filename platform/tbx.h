// The calls of the platform layer that the rest of the system uses.
#pragma once

#include "platform/tbx_extended.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"
#include "platform/tbx_time.h"
#include "platform/tbx_types.h"
#include "platform/handle_state_saver.h"
