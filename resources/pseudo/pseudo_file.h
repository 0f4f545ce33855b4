// One open pseudo resource file (layout: pseudo_file_layout.h and
// doc/formats/pseudo_resource_file.md) and the resource operations on it.
//
// A file object is made by the manager's calls (pseudo_manager_calls.h), which
// give it a reference number, put it in the chain and destroy it at close.
// Every operation leaves its result in ResErrorCode (pseudo_errors.h).
//
// Ownership of data handles: a handle returned by GetResource (and the other
// getters of a resource) belongs to the file; it stays attached to its
// resource until the resource is released (ReleaseResource, which hands it to
// the caller), removed, purged or the file is closed, which dispose of it.
// A handle given to AddResource becomes the file's.  Handles returned by the
// listing calls (GetTypeIDs, ListAllResources, ...) and by GetResourceTimeInfo
// are new and belong to the caller.
//
// Crash safety: changes live in memory until Update, which writes in this
// order: the changed blocks (always into space no stored map refers to), the
// changed bitmap pages, the page table, the map into a fresh area, then the
// header (flushed before and after).  The header is what commits; a crash at
// any point leaves the file as of the last completed update.  Space given back
// since the last update is reused only after the next update commits.  Close
// without update writes nothing but the open mark, so a file that was opened
// and closed without changes keeps its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_layout.h"
#include "resources/pseudo/pseudo_file_map.h"
#include "resources/pseudo/pseudo_file_space.h"

class CPseudoResFile;
class CPseudoCustResFile;
class PseudoKeySource;

// Progress routine of the checks: (step, total, user); non-zero stops with -128.
using PseudoProgressProc = int32_t (*)(int32_t step, int32_t total, void* user);
// Visitor of VisitResource: the file, the type's and the entry's positions,
// the loaded handle; its result is VisitResource's.
using PseudoVisitor = bool (*)(CPseudoResFile* file, int16_t typePos, int16_t entryPos,
                               TbxHandle data, void* user);
// A 32-byte name slot: a length-prefixed name of at most 31 characters.
using PseudoNameSlot = unsigned char[32];

// One record of ListAllResources and FindDuplicateIDs, 18 bytes in native
// order: type code, id, data size, block offset, modification time.
#pragma pack(push, 2)
struct PseudoListRecord {
  TbxResType type;
  int16_t id;
  int32_t dataSize;
  int32_t offset;
  uint32_t time;
};
#pragma pack(pop)
static_assert(sizeof(PseudoListRecord) == 18);

// Owner codes.
constexpr OSType kPseudoOwnerNone = 0x4E6F6E65;       // 'None'
constexpr OSType kPseudoOwnerStructure = 0x42415335;  // 'BAS5'
constexpr OSType kPseudoOwnerCompanion = 0x416C4442;  // 'AlDB'
constexpr TbxResType kPseudoNoType = 0x3F3F3F3F;      // '????'
constexpr TbxResType kPseudoNamesType = 0x4E414D23;   // 'NAM#'
constexpr int16_t kPseudoNamesId = 128;

// Operations of SetEntryState.
enum : int16_t {
  kPseudoStateLock = 1,
  kPseudoStateUnlock = 2,
  kPseudoStatePurgeable = 3,
  kPseudoStateNoPurge = 4,
  kPseudoStateRelease = 5,
  kPseudoStateHiddenSecondKey = 6,
  kPseudoStateHidden = 7,
  kPseudoStateNotHidden = 8,
};

class CPseudoResFile : public VObject, private PseudoPageReader {
 public:
  // A closed file object for fileSpec; the manager gives it its reference number.
  CPseudoResFile(const TbxFileSpec& fileSpec, bool readOnly);
  // Closes the file without update when it is still open.
  ~CPseudoResFile() override;
  CPseudoResFile(const CPseudoResFile&) = delete;
  CPseudoResFile& operator=(const CPseudoResFile&) = delete;

  // --- Opening, creating, updating, closing (the stored format) -------------

  // Opens the file and reads its header, page table and map.  Without
  // acceptOpenMark a file found with the open mark set is refused (-49).
  // A file opened for writing gets the open mark at once.  On failure the
  // platform file is closed and the map released; ResErrorCode tells why.
  virtual bool Open(bool acceptOpenMark);
  // Creates a new, empty file of 5696 bytes (written beside its name and
  // renamed into place) and opens it; an existing file of that name is opened
  // instead, with ResErrorCode -48 (the result tells whether it opened).
  virtual bool Create(OSType creator, OSType fileType);
  // Adds (type, id) with data h (the handle becomes the file's), or replaces
  // the data of an existing entry; a null h adds an entry without data.  The
  // data are written at the next update.  `write` has no effect.
  virtual bool AddResource(TbxHandle h, TbxResType type, int16_t id, bool write);
  // Writes h's data as (type, id) at once (h stays the caller's; the entry
  // holds no handle afterwards); time 0 means now.  The map follows at the
  // next update.
  virtual bool WriteResourceBlock(TbxHandle h, TbxResType type, int16_t id, uint32_t time);
  virtual bool PutResourceData(const void* data, int32_t size, TbxResType type, int16_t id,
                               uint32_t time);
  // The id of the resource of the type whose name (in 'NAM#' 128) equals name,
  // 0 when none; unless skipCheck, only an id with a visible entry counts.
  virtual int16_t FindNamedResource(TbxResType type, TbxConstPString name, bool skipCheck);
  // The resource's name (empty when it has none) into out (256 bytes).
  virtual bool GetResourceName(TbxResType type, int16_t id, TbxPString out);
  // Sets the name (at most 31 characters are kept) of an existing resource.
  virtual bool SetResourceName(TbxResType type, int16_t id, TbxConstPString name);
  // New handles (the caller's): a 32-byte name slot per entry of the type, in
  // map order; the 16-bit ids of the type (*count their number); the 32-bit
  // type codes.  Null with -5 for a missing type (-108 without memory).
  virtual TbxHandle GetTypeNameList(TbxResType type);
  virtual TbxHandle GetTypeIDs(TbxResType type, int16_t* count);
  virtual TbxHandle GetTypeList();
  // The data size, -1 when there is no such resource.
  virtual int32_t GetResourceSize(TbxResType type, int16_t id);
  // The type at a position from 1, '????' when out of range.
  virtual TbxResType GetIndType(int16_t position);
  // A new handle (the caller's) with a fresh copy of the data; *time gets the
  // entry's time.  The entry is not touched.
  virtual TbxHandle GetResourceTimeInfo(TbxResType type, int16_t id, uint32_t* time);
  // A new handle (the caller's) with the data of the entry's block, read
  // through the entry's offset and length even when the block's marker is
  // damaged (its type and id must still match: a block of another resource
  // is not this one's data): the repair's way to keep what stood behind a
  // damaged marker.  *headerDamaged tells whether the marker was damaged.
  // Null with the read's code when the block cannot be read.
  virtual TbxHandle ReadBlockByMap(TbxResType type, int16_t id, bool* headerDamaged);
  // The resource's handle, read when it is not in memory (hidden entries only
  // with includeHidden).  Null with -5 when missing, with the read's code when
  // its block cannot be read or does not match.
  virtual TbxHandle GetResource(TbxResType type, int16_t id, bool includeHidden);
  // Loads the resource like GetResource and calls visitor; its purgeable mark
  // is as before afterwards.
  virtual bool VisitResource(TbxResType type, int16_t id, bool includeHidden, PseudoVisitor visitor,
                             void* user);
  // GetResource for the entry at a position from 1 (hidden entries count).
  virtual TbxHandle GetIndResource(TbxResType type, int16_t position, bool unused);
  // Fills up to count slots of each non-null array with the type's entries in
  // map order (loaded handles, ids, names); the number filled.
  virtual int16_t ListTypeResources(TbxResType type, int16_t count, TbxHandle* handles,
                                    int16_t* ids, PseudoNameSlot* names);
  // Removes every entry of the type, last first.
  virtual bool RemoveType(TbxResType type);
  // Removes the resource; its handle is disposed.  -3 when missing.
  virtual bool RemoveResourceByID(TbxResType type, int16_t id, bool includeHidden);
  virtual bool RemoveResource(TbxHandle h);
  // Takes the entry out and gives its space back, without telling watchers,
  // touching names or disposing of its handle.
  virtual bool DropResourceEntry(TbxResType type, int16_t id);
  // Attribute 0x10 (purgeable at its last access).
  virtual bool WasPurgeable(TbxHandle h);
  virtual int16_t CountTypes();
  // The handle held in memory, null when not loaded; reads nothing.
  virtual TbxHandle GetResourceNoLoad(TbxResType type, int16_t id);
  virtual bool GetResInfo(TbxHandle h, int16_t* id, TbxResType* type);
  // Clears ResErrorCode and nothing else.
  virtual void ChangedResource(TbxHandle h);
  // A new handle (the caller's) of PseudoListRecord, one per entry, in map order.
  virtual TbxHandle ListAllResources();
  // Marks the data of h (after the caller changed them) for the next update;
  // they get fresh space.  -3 when no entry holds h.
  virtual bool WriteResource(TbxHandle h);
  // Positions of the first entry of (type, id); a hidden one counts as
  // missing unless includeHidden.
  virtual bool FindEntry(TbxResType type, int16_t id, int16_t* typePos, int16_t* entryPos,
                         bool includeHidden);
  // Writes the blocks of changed entries that hold a handle (update step 1).
  virtual bool WriteChangedResources();
  // Writes every change (see above); the file stays open.
  virtual bool Update();
  // Updates when asked, then writes the open mark clear, closes the platform
  // file and releases the map with every handle it holds, and closes the
  // companion.  The manager destroys the object afterwards.
  virtual void Close(bool update);
  virtual bool FindHandle(TbxHandle h, int16_t* typePos, int16_t* entryPos);
  // Whether an entry holds h (ResErrorCode untouched).
  bool HoldsHandle(TbxHandle h) const;
  // Operations 1..8 (kPseudoState*) on the entry holding h; -3 when none.
  virtual bool SetEntryState(TbxHandle h, int16_t operation);
  virtual bool LockResource(TbxHandle h);
  virtual bool UnlockResource(TbxHandle h);
  virtual bool MarkPurgeable(TbxHandle h);
  virtual bool ClearPurgeable(TbxHandle h);
  virtual bool ReleaseResource(TbxHandle h);
  virtual bool MarkHiddenVariant(TbxHandle h);
  // The entry at a position: *state the counter and attribute word, *id its
  // id; the result is its hidden bit.
  virtual bool GetIndEntryState(uint16_t* state, TbxResType type, int16_t position, int16_t* id);
  virtual uint32_t GetResourceTime(TbxResType type, int16_t id, bool includeHidden);
  virtual uint32_t GetHandleTime(TbxHandle h);
  // The type's entries, hidden ones only when asked; 0 with -5 when missing.
  virtual int16_t CountResources(TbxResType type, bool includeHidden);
  // An id 1..32767 the type does not hold (hidden ones included); 0 with
  // kPseudoErrFull when every id is taken.
  virtual int16_t UniqueID(TbxResType type);
  // A new handle (the caller's) of PseudoListRecord: for each entry, the first
  // later entry of its type with the same id (that entry's size, the earlier
  // one's offset and time).
  virtual TbxHandle FindDuplicateIDs(PseudoProgressProc progress, void* user);
  // Checks that every entry lies inside the file, is at least 8 bytes and
  // claims only units used in the bitmap and claimed by no other entry (-7).
  virtual bool CheckSpace(PseudoProgressProc progress, void* user);
  virtual bool IsAvailable();
  virtual int16_t FindType(TbxResType type);
  // Writes the map.  It is written the way an update writes it (changed blocks
  // first, into a fresh area, committed by the header), so the stored map
  // never points at blocks not yet written.
  virtual bool WriteMap();

  // --- Not in the table of operations ---------------------------------------

  // Asked by every operation first: true when the file can be used (for a
  // writing operation, after making it when it is a companion not yet made).
  virtual bool PrepareAccess(bool forWriting);

  // The companion custom file (extension "QzA", type 'BASA', this creator),
  // made and opened on first use; it is not in the chain.  fileType is unused.
  CPseudoCustResFile* GetCustResFile(OSType fileType, OSType creator);

  // Space report: the sum of stored size + 8 over the entries, the map and
  // bitmap overhead (map size + 516 per page + 552), the platform's end of file.
  bool GetSpaceInfo(int32_t* used, int32_t* overhead, int32_t* physical);

  // Records a new format mark and, unless read-only, writes it at offset 0.
  bool SetFormatMark(uint32_t mark);

  int16_t refNum() const { return refNum_; }
  int16_t fileRef() const { return fileRef_; }
  OSType owner() const { return owner_; }
  void setOwner(OSType owner) { owner_ = owner; }
  const TbxFileSpec& fileSpec() const { return spec_; }
  bool readOnly() const { return readOnly_; }
  bool IsNativeOrder() const { return order_.IsNative(); }
  bool openMarkFound() const { return openMarkFound_; }
  uint32_t formatMark() const { return mark_; }
  int32_t fileSize() const { return space_.fileSize(); }
  int32_t mapOffset() const { return mapOffset_; }
  int32_t mapSize() const { return mapSize_; }
  int32_t pageTableOffset() const { return space_.pageTableOffset(); }
  bool IsOpen() const { return mapLoaded_; }
  PseudoKeySource* moduleManager() const { return keySource_; }
  void setModuleManager(PseudoKeySource* source) { keySource_ = source; }

  // Used by the manager.
  CPseudoResFile* next = nullptr;  // older neighbour in the chain
  void setRefNum(int16_t ref) { refNum_ = ref; }
  CPseudoCustResFile* companion() const { return companion_; }
  // Forgets the companion when it is `file` (it is being destroyed).
  void ForgetCompanion(const CPseudoResFile* file);
  // Gives back up to `wanted` bytes of purgeable, unchanged, unlocked data whose
  // counter is at most threshold, never the handle whose allocation asked for
  // memory (TbxGrowZoneHandle); the bytes freed.
  int32_t Purge(int32_t wanted, int32_t threshold);
  // The map, for the checks and tests.
  const PseudoMap& map() const { return map_; }

 protected:
  // Opens; writeOpenMark clear leaves the header as it is (a file just made).
  bool OpenFile(bool acceptOpenMark, bool writeOpenMark);
  bool CreateFile(OSType creator, OSType fileType);
  // Closes the platform file and forgets the state (handles disposed).
  void Release();

 private:
  // Stored-format steps (pseudo_file_io.cc, pseudo_file_open.cc,
  // pseudo_file_update.cc).
  OSErr SetPosition(int64_t offset);
  OSErr ReadAt(int64_t offset, void* buffer, int32_t count);
  OSErr WriteAt(int64_t offset, const void* buffer, int32_t count);
  OSErr ReadPage(int32_t offset, uint8_t* bytes) override;
  OSErr ReadHeaderAndTables(bool acceptOpenMark, uint32_t openTime);
  OSErr ReadMap(uint32_t openTime);
  // Claims the space of everything the stored file holds (see PseudoSpace::Claim).
  void ClaimStoredSpace();
  OSErr WriteHeader(const PseudoResHeader& header);
  OSErr WriteBlock(const PseudoResMapEntry& entry, TbxResType type, const void* data, int32_t size);
  OSErr WritePageTable();
  OSErr WriteMapAt(int32_t offset);
  OSErr FlushFile();
  // Reads the entry's data into a new handle (the caller's): bounds and block
  // header checked, unscrambled, converted to native order.
  // With headerDamaged, a block whose marker alone is damaged is read all
  // the same and *headerDamaged says so.
  OSErr ReadData(const PseudoResMapEntry& entry, TbxResType type, TbxHandle* out,
                 bool* headerDamaged = nullptr);
  PseudoResHeader CurrentHeader(uint32_t flags) const;
  bool AnythingToWrite() const;
  OSErr CommitMap();

  // Map operations (pseudo_manager_entries.cc and neighbours).
  bool FindEntryPos(TbxResType type, int16_t id, bool includeHidden, int32_t* typePos,
                    int32_t* entryPos);
  TbxHandle LoadEntry(int32_t typePos, int32_t entryPos);
  // Gives the entry's area back (at the next commit), unless it overlaps the
  // format's own areas (a damaged entry must not free them).
  void FreeEntrySpace(const PseudoResMapEntry& entry);
  // Whether an area overlaps the header, the page table's area, a bitmap page
  // or the map's area.
  bool OverlapsFormatAreas(int64_t offset, int64_t size) const;
  OSErr AllocateEntrySpace(PseudoResMapEntry* entry, int32_t dataSize);
  // Operations 6, 7 and 8 of SetEntryState on the entry at (t, e).
  bool SetHiddenState(int32_t t, int32_t e, int16_t operation);
  void RemoveAt(int32_t typePos, int32_t entryPos, bool notify, bool names, bool disposeHandle);
  bool DirectWrite(const void* data, int32_t size, TbxHandle given, TbxResType type, int16_t id,
                   uint32_t time);
  // Names (pseudo_manager_names.cc).
  bool RemoveName(TbxResType type, int16_t id);
  void NameOf(const std::vector<uint8_t>& names, TbxResType type, int16_t id,
              unsigned char* slot32);
  bool ReadNames(std::vector<uint8_t>* names);
  bool StoreNames(const std::vector<uint8_t>& names);
  bool EnsureOpen(bool forWriting);

  OSType owner_ = kPseudoOwnerNone;
  int16_t fileRef_ = 0;
  int16_t refNum_ = 0;
  TbxFileSpec spec_;
  bool readOnly_ = false;
  bool openMarkFound_ = false;
  bool mapLoaded_ = false;
  uint32_t mark_ = kPseudoMarkNew;
  PseudoByteOrder order_;
  int32_t mapOffset_ = 0;
  int32_t mapSize_ = 0;
  PseudoSpace space_;
  PseudoMap map_;
  // The header as last made durable: what a close without update writes back
  // (with the open mark clear).
  PseudoResHeader committed_;
  bool markOnDisk_ = false;  // the stored header has the open mark set
  CPseudoCustResFile* companion_ = nullptr;
  PseudoKeySource* keySource_ = nullptr;

  friend class CPseudoCustResFile;
};

// The companion custom file of a structure: beside it, named like it with the
// part after the last '.' replaced by "QzA" (".QzA" appended to a name without
// '.'), type 'BASA'.  It is made on disk only when something is written to it.
class CPseudoCustResFile : public CPseudoResFile {
 public:
  CPseudoCustResFile(const TbxFileSpec& fileSpec, OSType creator);

  bool PrepareAccess(bool forWriting) override;
  // Attribute 0x08 of the entry holding h.
  virtual bool IsHidden(TbxHandle h);
  // Makes the file on disk when it does not exist yet (and opens it).
  virtual bool EnsureCreated();
  virtual bool IsOpenFile();

  OSType creator() const { return creator_; }

 private:
  OSType creator_;
};

constexpr OSType kPseudoCompanionFileType = 0x42415341;  // 'BASA'

// The companion's name for a structure file name: the part after the last
// '.' replaced by "QzA", or ".QzA" appended when there is none.  False (and
// out untouched) when the result would pass 255 characters.
bool PseudoCompanionName(TbxConstPString name, TbxPString out);
