// A folder: a VPath (vpath.h) naming a directory.  Creation, removal of empty
// folders, the special folders of the user, the full path, the parent, and the
// creation of a whole chain of missing folders.
//
// A folder's path text always ends with a separator ('/'), except the empty
// path, which names nothing.  Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/files/file_error.h"
#include "kernel/files/vpath.h"

class VFolder;

// Kinds of special folder (VFolder_Win::SetSpecialFolder).  On this system:
//   documents       $XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME
//   common start-up the "autostart" folder of the first of $XDG_CONFIG_DIRS
//                   (/etc/xdg when unset)
//   application data (any other kind) $XDG_CONFIG_HOME, else $HOME/.config
// Without a home folder the path is empty.
enum VSpecialFolderKind : int32_t {
  kSpecialFolderDocuments = 0,
  kSpecialFolderCommonStartup = 1,
  kSpecialFolderAppData = 2,
};

// The native part of a folder.
class VFolder_Win {
 public:
  explicit VFolder_Win(VFolder* owner) : owner_(owner) {}

  // Sets the owner's path to the special folder of the kind; 0.
  int32_t SetSpecialFolder(int32_t kind);
  // Removes the owner's folder when it is empty: 208 when it does not exist,
  // 216 when it holds anything, 210 when the removal fails.  The status goes
  // back to 0 on success.
  int16_t Remove();

 private:
  VFolder* owner_;
};

class VFolder : public VPath {
 public:
  VFolder();
  // From text in an encoding (0 Mac Roman, 1 ANSI, 3 UTF-8).
  VFolder(const char* path, int32_t encoding);
  explicit VFolder(const VValue& path);
  // The parent's path text followed by the name.
  VFolder(const VPath& parent, const VValue& name);
  // The special folder of the kind (see VSpecialFolderKind), by its full path.
  explicit VFolder(VSpecialFolderKind kind);
  ~VFolder() override;

  // The last component, the trailing separator ignored.
  void GetName(VString* out) const override;
  // The absolute, normalised path without a trailing separator ("/" for the
  // root).  A relative path text is taken from the current directory, which is
  // read, never changed.
  void GetPath(VString* out) const override;
  // A new folder of the path text before its last component (the caller owns
  // it); the root for a folder in the root; null for the root itself and for
  // a relative text of one component.
  VFolder* GetParentFolder() const override;
  bool IsFolder() const override { return true; }

  // Replaces the path text (Windows form turned into the native form) and
  // appends the separator; the status goes back to 0.
  void SetPath(const VValue& path);
  // When the folder exists: 217 without replace; with replace it is removed
  // first (Remove's error returned).  Then 0 when it exists already, else it
  // is made (209 when that fails).  Success sets the status to 3.
  int16_t Create(bool replace);
  // VFolder_Win::Remove.
  int16_t Remove() { return win_.Remove(); }

  VFolder_Win& GetWin() { return win_; }

  // Used by the native part.
  void SetPathUnitsFromNative(std::u16string_view units);

 private:
  friend class VFolder_Win;
  void EndWithSeparator();

  VFolder_Win win_{this};
};

// A new folder of parent's path text followed by name (not created), or null
// when memory fails.  The caller owns it.
VFolder* NewVFolder(const VPath& parent, const VValue& name);

// Creates every missing folder of a path.  A path that begins with two
// separators (//server/share/...) never creates its first two components.
// Returns the folder of the whole path (the caller owns it), or null: when a
// component exists as a file (217) or cannot be created, the directory this
// call created last is removed again.
VFolder* CreateFolderPath(const VValue& path);
