// A new file written beside its final name and put in place by one rename
// when complete: until then a file already at the final name is untouched,
// and a failure, a stop or an exception leaves nothing behind.
//
//   FileBeside beside;
//   OSErr err = beside.Create(final, creator, type);   // "NAME~N.tmp", open
//   ... write through beside.ref() ...
//   if (err == kNoErr) err = beside.Commit();          // sync, rename
//   // not committed: the destructor closes and deletes the working file
//
// The working name is the final name followed by "~N.tmp" (N the first of
// 1-100 free), cut so that the whole fits in 255 characters; it lies in the
// final name's folder, so the rename stays on one file system.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

namespace tbx {

class FileBeside {
 public:
  FileBeside() = default;
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  // Abandons the file unless it was committed.
  ~FileBeside() { Abandon(); }

  // Creates the working file beside final and opens it for writing; it takes
  // final's permission bits when final exists.  On failure nothing is left.
  OSErr Create(const TbxFileSpec& final, OSType creator, OSType type);
  // The open working file (0 before Create or after Abandon).
  int16_t ref() const { return ref_; }
  const TbxFileSpec& working() const { return working_; }
  // Forces the file's bytes to the disk, then renames it over the final
  // name (replacing a file there).  With keepOpen the file stays open under
  // its final name and *ref (when given) receives its reference, which the
  // caller then owns; otherwise it is closed.  On failure the working file
  // is still there (Abandon or the destructor removes it) and the final name
  // is as it was.
  OSErr Commit(bool keepOpen = false, int16_t* ref = nullptr);
  // Closes and deletes the working file; nothing once committed.
  void Abandon();

 private:
  TbxFileSpec final_;
  TbxFileSpec working_;
  int16_t ref_ = 0;
  bool made_ = false;
};

}  // namespace tbx
