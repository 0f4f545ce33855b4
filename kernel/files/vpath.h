// A path on the file system with its resolved state: the common part of files
// (VFile, vfile.h) and folders (VFolder, vfolder.h).
//
// The path text is UTF-16 in the native form ('/'-separated).  Texts given in
// the Windows form ("C:\dir\file") are turned into it as they come in (see
// vpath_text.h).  A file's path text holds no extension of its own when the
// file has a registered type: GetPath then appends the extension registered for
// the type (vfile_types.h).  Names are matched on disk exactly and otherwise
// without regard to case, in every folder along the path.
//
// Status (VPathStatus) is resolved once, by Exists, and kept until an operation
// resets it (a file's Create, Delete and Rename, a folder's removal); a file
// moves to 4..7 while open and back to 3 when closed.
//
// Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/values/object.h"
#include "kernel/values/vstring.h"

class VFolder;

enum VPathStatus : int32_t {
  kPathUnresolved = 0,
  kPathMissing = 1,
  kPathOtherKind = 2,      // a folder where a file is meant, or the reverse
  kPathExists = 3,         // (a file: closed)
  kPathOpenRead = 4,       // open with access 1
  kPathOpenWrite = 5,      // open with access 2
  kPathOpenReadWrite = 6,  // access 3, also after VFile::Create
  kPathOpenShared = 7,     // access 4
};

class VPath : public VObject {
 public:
  ~VPath() override;
  VPath(const VPath&) = delete;
  VPath& operator=(const VPath&) = delete;

  // ----- Virtual operations, in their fixed slot order after VObject's. -----

  // Resolves the status when it is 0 (on disk, without regard to case when the
  // exact name is missing); true when the status is above 2.  A missing path
  // is never replaced by one found elsewhere.
  virtual bool Exists();
  // Exists, then whether the status is 2.
  virtual bool IsOtherKind();
  // The last component of the path text.
  virtual void GetName(VString* out) const;
  // The full path text.  VPath::GetPath is the path text followed by the
  // extension (GetExtension); a folder gives its absolute normalised path.
  virtual void GetPath(VString* out) const = 0;
  // A new folder of the parent (the caller owns it), or null.  VPath: null.
  virtual VFolder* GetParentFolder() const;
  virtual bool IsFolder() const = 0;
  // VPath: false.
  virtual bool AcceptsAnyType() const;
  // Nothing is widened on this system: the access the path has is kept as it
  // is.  0 when the path exists, -1 when it does not.
  virtual int32_t GrantFullAccess();
  // Whether the path exists and this process may write to it.
  virtual bool HasAccess();

  // ----- Non-virtual operations. -----

  // The status, resolved through Exists when it is 0.
  VPathStatus GetStatus();
  // The extension with its '.': a folder has none; a file gives its own
  // extension text when it is not empty, else the extension registered for its
  // type (up to four characters, stopping at a zero byte); empty when neither.
  void GetExtension(VString* out) const;
  // GetName followed by GetExtension.
  void GetNameAndExtension(VString* out) const;
  // GetPath as a zero-terminated text in encoding 0 (Mac Roman), 1 (ANSI) or
  // 3 (UTF-8) into buffer (size bytes, cut to fit); the registered extension
  // is only appended when at least 5 bytes remain.  Nothing for size < 1.
  void GetFullPathCString(char* buffer, int32_t size, int32_t encoding) const;
  // Splits the extension off the path text (see vpath.cc).  A file that
  // accepts any type keeps it as its extension text; a file of a type with a
  // registered extension drops it (GetPath gives the registered one); a file
  // of a type without one keeps it.
  void SplitExtension();
  // Shows the item selected in a file manager window.  False when the path
  // does not exist.  With folder set and a folder path, the folder's first
  // entry is shown instead and the result is true.  Otherwise the result is
  // false.  This system has no file manager window: the item shown is
  // recorded (LastRevealedPath).
  bool RevealInExplorer(bool folder);

  // The path text itself (extension not appended).
  const VText& GetPathText() const { return pathText_; }
  // The extension text, or null when the path has none.
  const VText* GetExtensionText() const { return extension_.get(); }

  // The native path of the item (UTF-8): the entry's own spelling when it is
  // found, else the path as it would be created.  Empty for an empty path.
  std::string GetNativePath() const;

 protected:
  VPath();
  // From text in an encoding (0 Mac Roman, 1 ANSI, 3 UTF-8; null: empty).
  VPath(const char* text, int32_t encoding);
  // The parent's path text followed by the name's text.
  VPath(const VPath& parent, const VValue& name);
  // The value's text.
  explicit VPath(const VValue& path);

  // Replaces the path text (Windows form turned into the native form).
  void SetPathText(const VString& text);
  void SetPathUnits(std::u16string_view units);
  std::u16string PathUnits() const;
  // The registered extension code to append when the extension text is empty
  // (0 for none).  VPath: none.
  virtual uint32_t RegisteredExtension() const;
  // The text that names the item on disk: GetPath for a file, the path text
  // for a folder.
  std::u16string DiskUnits() const;

  int32_t status_ = kPathUnresolved;
  VText pathText_;
  std::unique_ptr<VText> extension_;  // null, or the owned extension text
};

// The item the last RevealInExplorer showed (its full path), into *out.
void LastRevealedPath(VString* out);
