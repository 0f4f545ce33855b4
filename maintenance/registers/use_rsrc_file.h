// A scope that makes one of the database's companion resource files current
// and puts the previous current file back at its end.
//
// Kind 1: the data file's companion, opened here (created first when missing
// and create is set) and closed again at the end.  Kind 2: the structure's
// companion, which stays open with the database.  Other kinds only save and
// restore the current file.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"

class AUseRsrcFile : public VObject {
 public:
  AUseRsrcFile(int16_t kind, bool createWhenMissing);
  ~AUseRsrcFile() override;
  AUseRsrcFile(const AUseRsrcFile&) = delete;
  AUseRsrcFile& operator=(const AUseRsrcFile&) = delete;

  // The file made current; -1 when none.
  int16_t File() const { return used_; }

 private:
  int16_t kind_;
  int16_t previous_;
  int16_t used_ = -1;
};
