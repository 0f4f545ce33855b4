// The pseudo resource manager: the open pseudo resource files, the chain that
// resource lookups search, the current file, and the services higher layers
// plug in.
//
// Files in the chain are linked newest to oldest; a chain search starts at the
// current file and goes to older ones.  Beside the chain the manager keeps
// every file object (newest last), so that lookups by reference number and by
// handle also find files outside the chain (companion files).
//
// One manager exists from PseudoResManagerInit to PseudoResManagerExit; it owns
// every file object.  Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"
#include "resources/pseudo/pseudo_file.h"

// What the pseudo layer asks of higher layers.  Absent members take the
// defaults noted.
struct PseudoManagerHooks {
  // The language layer's writability check: true opens the file read-only.
  // Default: every file is writable.
  bool (*file_is_not_writable)(const TbxFileSpec& fileSpec) = nullptr;
  // Asked when the open mark could not be written and the file's 'RWDB' -2
  // asks for it (text 39 of string list 1017): true goes on, false cancels
  // the open (-128).  Default: nobody can be asked, so the open is cancelled.
  bool (*confirm_open_unmarked)() = nullptr;
  // The processes layer's object watchers: (type, id, event) with event 1 a
  // resource written, 2 added (each told once the write or add is made, never
  // for one that fails), 3 removed.  Default: nobody is told.
  void (*notify_watchers)(TbxResType type, int16_t id, int16_t event) = nullptr;
};
void SetPseudoManagerHooks(const PseudoManagerHooks& hooks);
const PseudoManagerHooks& GetPseudoManagerHooks();

// The language layer's name comparison (0 = equal), with which resources are
// found by name; the language installs it at its start, apart from the
// shell's hooks above.  Null puts back the default: equal when the names
// match letter for letter without regard to case.
using PseudoCompareNamesProc = int16_t (*)(TbxConstPString a, TbxConstPString b);
void SetPseudoCompareNames(PseudoCompareNamesProc proc);
PseudoCompareNamesProc GetPseudoCompareNames();

enum : int16_t { kPseudoEventWritten = 1, kPseudoEventAdded = 2, kPseudoEventRemoved = 3 };

class CPseudoResManager : public VObject {
 public:
  CPseudoResManager();
  // Closes (without update) and destroys every file object.
  ~CPseudoResManager() override;
  CPseudoResManager(const CPseudoResManager&) = delete;
  CPseudoResManager& operator=(const CPseudoResManager&) = delete;

  // The manager, null before PseudoResManagerInit.
  static CPseudoResManager* Get();

  // --- Operations on the current file or the chain -------------------------
  // AddResource on the current file; -4 without one.
  virtual bool AddResource(TbxHandle h, TbxResType type, int16_t id);
  virtual bool PutResourceData(const void* data, int32_t size, TbxResType type, int16_t id,
                               uint32_t time);
  // GetResource on the first file of the chain holding the entry; null with
  // -5 when none does.
  virtual TbxHandle GetResource(TbxResType type, int16_t id, bool includeHidden);
  // VisitResource through the chain until one succeeds or fails otherwise than
  // with -5.
  virtual bool VisitResource(TbxResType type, int16_t id, bool includeHidden, PseudoVisitor visitor,
                             void* user);
  // The first non-zero id through the chain.
  virtual int16_t FindNamedResource(TbxResType type, TbxConstPString name, bool skipCheck);
  // On the first file of the chain that holds the resource.
  virtual bool GetResourceName(TbxResType type, int16_t id, TbxPString out);
  virtual bool SetResourceName(TbxResType type, int16_t id, TbxConstPString name);
  // On the current file.
  virtual TbxHandle GetTypeNameList(TbxResType type);
  virtual TbxHandle GetTypeIDs(TbxResType type, int16_t* count);
  virtual TbxHandle GetTypeList();
  // The first size found through the chain, 0 when none.
  virtual int32_t GetResourceSize(TbxResType type, int16_t id);
  // WriteResource on the file that owns h.
  virtual bool WriteResource(TbxHandle h);
  virtual TbxHandle GetResourceNoLoad(TbxResType type, int16_t id);
  // The file object whose map holds h (every file object, newest first), or null.
  virtual CPseudoResFile* FindFileOfHandle(TbxHandle h);

  // --- Files ------------------------------------------------------------------
  // The file object with that reference number (in or out of the chain), or null.
  CPseudoResFile* FindFileByRef(int16_t ref) const;
  CPseudoResFile* current() const { return current_; }
  CPseudoResFile* newest() const { return newest_; }
  // The first file of the chain, from the current one down, whose map has the
  // entry (hidden ones when asked), or null.
  CPseudoResFile* FindFileWithEntry(TbxResType type, int16_t id, bool includeHidden) const;

  // A new file object, registered with a fresh reference number (not yet in
  // the chain).
  CPseudoResFile* NewFile(const TbxFileSpec& fileSpec, bool readOnly);
  CPseudoCustResFile* NewCompanion(const TbxFileSpec& fileSpec, OSType creator);
  // The file becomes the newest and the current file of the chain.
  void EnterChain(CPseudoResFile* file);
  // Takes the file out of the chain (the current file moves to the next older
  // one, or the next newer one when it was the oldest).
  void LeaveChain(CPseudoResFile* file);
  bool InChain(const CPseudoResFile* file) const;
  // Makes a file of the chain current; false when it is not in the chain.
  bool Use(CPseudoResFile* file);
  // Closes (updating when asked) and destroys a file object.
  void CloseFile(CPseudoResFile* file, bool update);
  // Called by a file object as it is destroyed.
  void Forget(CPseudoResFile* file);

  // The open structure's file (owner code 'BAS5'), or null.
  CPseudoResFile* structureFile() const { return structure_; }
  void SetStructureFile(CPseudoResFile* file);

  // Whether resource data are read (PseudoSetResLoad).
  bool loadResources = true;

  // The purge of PseudoPurgeMemory.
  int32_t Purge(int32_t bytes);

  const std::vector<CPseudoResFile*>& files() const { return files_; }

 private:
  int16_t NextRefNum();

  CPseudoResFile* current_ = nullptr;
  CPseudoResFile* newest_ = nullptr;
  CPseudoResFile* structure_ = nullptr;
  std::vector<CPseudoResFile*> files_;  // every file object, newest last
  int16_t nextRef_ = 1;
};

// Makes the manager (once; later calls return the same one) and installs the
// purge as the memory-shortage routine's pseudo resource purge.
CPseudoResManager* PseudoResManagerInit();
// Closes every file without update and destroys the manager.
void PseudoResManagerExit();
