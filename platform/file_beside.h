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
// The same for a native path (CreateAt, written through file(), Commit or
// CommitNew): the working file is opened through CurrentFileSystem(), so its
// opening, writes, sync and rename can be failed like the Tbx calls.
//
// A file that another layer writes under a working name it was given (a
// resource file and its companion, whose names must match) is put in place
// the same way: Adopt it once written and closed, then Commit.
//
// The working name is the final name followed by "~N.tmp" (N the first of
// 1-100 free), cut so that the whole fits in 255 characters; it lies in the
// final name's folder, so the rename stays on one file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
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
  // The same for a native path; the file is reached through file().
  OSErr CreateAt(const std::string& finalPath);
  // The open working file (0 before Create or after Abandon).
  int16_t ref() const { return ref_; }
  const TbxFileSpec& working() const { return working_; }
  // The open working file of CreateAt (null otherwise) and its path.
  File* file() const { return file_.get(); }
  const std::string& workingPath() const { return workingPath_; }
  // Writes count bytes at offset of the working file of CreateAt; a short
  // write is kIOErr.
  OSErr WriteAt(int64_t offset, const void* bytes, size_t count);
  // Forces the file's bytes to the disk, then renames it over the final
  // name (replacing a file there).  With keepOpen the file stays open under
  // its final name and *ref (when given) receives its reference, which the
  // caller then owns; otherwise it is closed (keepOpen is for Create only).
  // On failure the working file is still there (Abandon or the destructor
  // removes it) and the final name is as it was.
  OSErr Commit(bool keepOpen = false, int16_t* ref = nullptr);
  // Hands the open working file of Create over: from then on the caller
  // owns the reference, forces the file's bytes to the disk before Commit
  // (which then only renames) and closes it before Abandon (an open file is
  // never deleted).  The working file itself stays this object's.  The
  // reference, or 0 when there is none.
  int16_t Release();
  // Commit for CreateAt that never replaces: kDupFNErr (the working file
  // kept, as for any failure) when something is at the final name.
  OSErr CommitNew();
  // Takes over working, a closed file that another writer made beside final
  // (in final's folder): Commit then forces its bytes to the disk and renames
  // it over final; Abandon (or the destructor) deletes it unless Keep was
  // called first.
  OSErr Adopt(const TbxFileSpec& final, const TbxFileSpec& working);
  // Lets the working file go without deleting it: its maker deletes it.
  void Keep();
  // Closes and deletes the working file; nothing once committed.
  void Abandon();

 private:
  OSErr CommitPath(bool replace);
  OSErr CommitAdopted();

  TbxFileSpec final_;
  TbxFileSpec working_;
  int16_t ref_ = 0;
  std::string finalPath_;
  std::string workingPath_;
  std::unique_ptr<File> file_;
  bool made_ = false;
  bool released_ = false;
  bool adopted_ = false;
};

// The n-th working name (1 to kWorkingNamesBeside) FileBeside::Create tries
// for final: how a later run recognises the file a killed run left.
constexpr int kWorkingNamesBeside = 100;
TbxFileSpec WorkingSpecBeside(const TbxFileSpec& final, int n);

// Writes count bytes to a new file beside path and renames it over path;
// on failure nothing new is left and path is as it was.
OSErr WriteWholeFileBeside(const std::string& path, const void* bytes, size_t count);

}  // namespace tbx
