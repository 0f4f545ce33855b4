// The designation of form objects that starts at parameter 1 of a command:
// the name after the object-name marker (read as at most 80 characters, cut
// to 31), or the field or variable in parameter 1.
#pragma once

#include <cstdint>

#include "commands/builtin/command_neighbours.h"

struct CommandFrame;

// Fills *which; answers the index of the parameter after the designation.
int16_t ReadFormObjectDesignation(const CommandFrame* f, FormObjectDesignation* which);
