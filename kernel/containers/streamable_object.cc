#include "kernel/containers/streamable_object.h"

int32_t VStreamableObject::ReadFrom(VBlockStream*, void*) { return 0; }

int32_t VStreamableObject::WriteTo(VBlockStream*) { return 0; }
