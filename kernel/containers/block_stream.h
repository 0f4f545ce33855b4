// The byte-block stream that framework object arrays stream themselves through.
//
// It is not the framework's VStream (kernel/files/vstream.h): its first two
// operations of its own move a block of bytes, and one flag byte says whether
// 32-bit values in it are in the other byte order.  The views that write their
// settings with object arrays supply the concrete class.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"

class VBlockStream : public VObject {
 public:
  VBlockStream() = default;

  // Reads count bytes into destination.  Returns 0 or the stream's error code;
  // after an error the destination holds whatever the stream put there.
  virtual int32_t GetBlock(void* destination, int32_t count) = 0;
  // Writes the count bytes at source.  Returns 0 or the stream's error code.
  virtual int32_t PutBlock(const void* source, int32_t count) = 0;

  // Writes the four bytes of *value through PutBlock, reversed when the swap
  // flag is set; *value is not changed.  Returns PutBlock's result.
  int32_t PutLongSwapped(const int32_t* value);
  // Reads four bytes into *value through GetBlock and reverses them when the
  // swap flag is set (also after a failed read).  Returns GetBlock's result.
  int32_t GetLongSwapped(int32_t* value);

  // Set when the stream's 32-bit values are in the other byte order.
  bool GetSwap() const { return swap_ != 0; }
  void SetSwap(bool swap) { swap_ = swap ? 1 : 0; }

 private:
  uint8_t swap_ = 0;
};
