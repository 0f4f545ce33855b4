// Iteration over the entries of a folder: each entry handed out as a new VFile
// or VFolder, filtered by kind, hidden state and file type, with shortcuts
// replaced by their targets when asked.
//
// Entries come in name order (bytes of the native names).  Names beginning
// with '.' are never handed out (this covers "." and "..", and on this system
// also every hidden entry, so kIterHidden changes nothing); neither are
// entries that are neither files nor folders (devices, pipes, sockets), nor
// links whose target is gone.
//
// An iterator is created finished: First starts it.  The entries are read
// when it starts; entries made or removed later are not seen until the next
// First.  Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/containers/list_templates.h"
#include "platform/tbx_types.h"

class VFolder;
class VPath;

// Option bits of the iterators.
enum : int32_t {
  kIterFolders = 0x02,           // hand out sub-folders
  kIterFiles = 0x04,             // hand out files
  kIterHidden = 0x08,            // include hidden entries
  kIterResolveShortcuts = 0x10,  // replace a shortcut file by its target
  kIterReserved = 0x20,          // kept, not used by the iteration
};

// The filters and options of an iteration.
class VFileIterator_Root : public VIteratorOf<VPath*> {
 public:
  // types: the file types to accept (copied; null: every type).
  VFileIterator_Root(int32_t options, const std::vector<OSType>* types);
  ~VFileIterator_Root() override;

  // Slots of VIteratorOf<VPath*> that mean nothing here.
  void SetList(VListOf<VPath*>* list) override;
  VPath* GetCurrent() override { return nullptr; }
  VPath* Previous() override { return nullptr; }
  VPath* Last() override { return nullptr; }
  VPath* FindItem(VPath* const& item) override;
  void SetPosition(int32_t position) override;

  // Replaces the type filter (null: every type).
  virtual void SetFilter(const std::vector<OSType>* types);
  virtual bool IsAtEnd() const = 0;

 protected:
  // An entry is accepted when there is no filter, when it lists no types,
  // when one of its types equals the entry's, or when the list reaches '????'.
  bool AcceptsType(OSType type) const;

  bool folders_;
  bool files_;
  bool hidden_;
  bool resolveShortcuts_;
  bool reserved_;
  bool hasFilter_ = false;
  std::vector<OSType> types_;
};

class VFileIterator : public VFileIterator_Root {
 public:
  // folder: the folder to walk (its path is copied; null: nothing to walk).
  VFileIterator(const VFolder* folder, int32_t options, const std::vector<OSType>* types);
  ~VFileIterator() override;

  // The next entry as a new VFile or VFolder (the caller owns it), or null at
  // the end (the iterator is then finished).  Null at once on a finished
  // iterator.
  VPath* Next() override;
  // Restarts and answers the first entry (null when there is none).
  VPath* First() override;
  // The count of entries handed out while the iteration runs, else 0.
  int32_t GetPosition() const override;
  bool IsAtEnd() const override { return state_ < 0; }
  // Whether the last entry handed out is a folder.
  bool LastWasFolder() const { return lastWasFolder_; }

 private:
  // Reads the folder's entries into names_; false when that is not possible.
  bool StartSearch();
  // The entry as a path to hand out, or null to skip it.
  VPath* MakeEntry(const std::string& name);

  std::u16string folderText_;  // the folder's path text (ends with '/')
  std::string folderNative_;   // its native path while a search runs
  std::vector<std::string> names_;
  int32_t state_ = -1;  // -1 finished, 0 not started, 1 and up: entries examined
  int32_t count_ = 0;
  bool lastWasFolder_ = false;
};
