// The {DataAddress, stored length} pairs of a renumbering, in memory or in
// the temporary file "tempaddr" (written in order, read back in order).
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

struct ReorderPair {
  DataAddress address = 0;
  int32_t length = 0;
};

class ReorderPairs {
 public:
  ReorderPairs() = default;
  ~ReorderPairs();
  ReorderPairs(const ReorderPairs&) = delete;
  ReorderPairs& operator=(const ReorderPairs&) = delete;

  // Room for n pairs: a handle of the memory manager, else of the cache zone
  // (purpose 3), else (or with toFile) the file, created exclusively beside
  // the data file under "tempaddr" (or "tempaddr 2" .. when that name is
  // taken).  0 or the code.
  int16_t Open(int32_t n, bool toFile);
  // Pairs are put in order 0, 1, ... and may be read back in any order.
  bool Put(int32_t i, const ReorderPair& pair);
  bool Get(int32_t i, ReorderPair* pair);
  int16_t Error() const { return error_; }
  bool InFile() const { return ref_ != 0; }

 private:
  TbxHandle handle_;
  uint8_t* data_ = nullptr;
  int32_t count_ = 0;
  int16_t ref_ = 0;
  TbxFileSpec file_;
  int16_t error_ = 0;
};

// The name of the last spill file made (tests).
const TbxFileSpec& LastReorderSpillFile();
