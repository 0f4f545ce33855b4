// The base of the framework arrays: an object that reads and writes its own
// form on a byte-block stream.
#pragma once

#include <cstdint>

#include "kernel/containers/block_stream.h"
#include "kernel/values/object.h"

class VStreamableObject : public VObject {
 public:
  VStreamableObject() = default;

  // Reads the object's form from the stream's position; context is passed on
  // unchanged to the objects read on the way.  Returns 0 or an error code.
  // This base reads nothing and answers 0.
  virtual int32_t ReadFrom(VBlockStream* stream, void* context);
  // Writes the object's form at the stream's position.  Returns 0 or an error
  // code.  This base writes nothing and answers 0.
  virtual int32_t WriteTo(VBlockStream* stream);
};
