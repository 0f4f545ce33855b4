// The registry that gives each live dialog context its 32-bit id.
//
// An id is (generation << 16) | slot, slot 1..65535, generation 1..32767:
// never 0 and never negative.  Releasing a slot moves its generation on, so
// an id kept after its context closed resolves to nothing even once the slot
// holds another context.  The registry holds addresses only.
#pragma once

#include <cstdint>

struct DialogContext;

// The new id of context; 0 when every slot is taken.
uint32_t DialogIdRegister(DialogContext* context);
// The context of id; null for 0, an unknown or a stale id.
DialogContext* DialogIdResolve(uint32_t id);
// Ends id; an unknown or stale id changes nothing.
void DialogIdRelease(uint32_t id);
