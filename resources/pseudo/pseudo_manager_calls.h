// The plain pseudo resource calls the rest of the system uses.
//
// Each works on the current file, on the chain from the current file down to
// older ones, on a file by reference number, or on the file that owns a
// handle, and leaves its result in ResErrorCode (pseudo_errors.h).  Without a
// manager (PseudoResManagerInit) or a current file, calls on the current file
// answer 0, null or false with -4 (-3 for PseudoCountResources and
// PseudoUniqueID).  Handle ownership is as in pseudo_file.h: resource handles
// stay the files'; new handles of the listing calls are the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"

// --- Files -------------------------------------------------------------------

// Opens a file (accepting a set open mark); it becomes the newest and the
// current file.  Its reference number, or 0 (the object is destroyed).
int16_t PseudoOpenResFile(const TbxFileSpec& fileSpec, bool readOnly);
// The same for a native path, opened for reading and writing; a path that
// names no possible file gives 0 with -1.
int16_t PseudoOpenResFileByPath(const std::string& path);
// Creates and opens a new file (an existing one of that name is opened
// instead, with ResErrorCode -48).  Its reference number, 0 on failure.
int16_t PseudoCreateResFile(const TbxFileSpec& fileSpec, OSType creator, OSType fileType);
// Closes the file, updating it first when asked; -4 when unknown.
OSErr PseudoCloseResFile(int16_t ref, bool update);
OSErr PseudoUpdateResFile(int16_t ref);
OSErr PseudoWriteChangedResources(int16_t ref);
// Writes the map (as an update does: pseudo_file.h).
OSErr PseudoWriteMap(int16_t ref);
// Makes a file of the chain current; -4 when unknown.
OSErr PseudoUseResFile(int16_t ref);
inline OSErr PseudoSetCurResFile(int16_t ref) { return PseudoUseResFile(ref); }
// The current file's reference number; 0 (and -4) when none.
int16_t PseudoCurResFile();
// 1 for a native-order file, 0 for a foreign-order one; -4 when unknown.
int16_t PseudoIsNativeOrder(int16_t ref);
// 1 for a foreign-order file, 0 for a native-order one; -4 when unknown.
int16_t PseudoFileOrderFlag(int16_t ref);
// Remembers the open structure's file and gives it the owner code 'BAS5'.
void PseudoSetStructureFile(CPseudoResFile* file);
// The file object with that reference number, or null.
CPseudoResFile* PseudoFindFileByRef(int16_t ref);
// Records a file's format mark and writes it at once unless read-only.
OSErr PseudoSetHeaderMark(CPseudoResFile* file, uint32_t mark);

// --- Getting resources ---------------------------------------------------------

// Through the chain: the first file holding the entry.  Null with -5 when
// none does.
TbxHandle PseudoGetResource(TbxResType type, int16_t id, bool includeHidden);
TbxHandle PseudoGetResourceNoLoad(TbxResType type, int16_t id);
// The current file only, hidden entries included.
TbxHandle PseudoGet1Resource(TbxResType type, int16_t id);
TbxHandle PseudoGet1IndResource(TbxResType type, int16_t position, bool load);
// The first size found through the chain, 0 when none.
int32_t PseudoGetResourceSize(TbxResType type, int16_t id);
// The time of the first file holding the entry; 0 with -3 when none.
uint32_t PseudoGetResourceTime(TbxResType type, int16_t id, bool includeHidden);
// On the current file: a new handle (the caller's) with the resource's data
// read through its map entry, its block's marker sound or damaged
// (*headerDamaged); null with ResErrorCode when it cannot be read.
TbxHandle PseudoReadBlockByMap(TbxResType type, int16_t id, bool* headerDamaged);
int16_t PseudoFindNamedResource(TbxResType type, TbxConstPString name, bool skipCheck);
bool PseudoGetResourceName(TbxResType type, int16_t id, TbxPString out);
bool PseudoSetResourceName(TbxResType type, int16_t id, TbxConstPString name);

// --- The current file's map ------------------------------------------------------

TbxHandle PseudoGetTypeNameList(TbxResType type);
TbxHandle PseudoGetTypeIDs(TbxResType type, int16_t* count);
TbxHandle PseudoGetTypeList();
int16_t PseudoCountTypes();
TbxResType PseudoGetIndType(int16_t position);
int16_t PseudoCountResources(TbxResType type, bool countHidden);
int16_t PseudoUniqueID(TbxResType type);
// The entry at a position: *id its id (0 without a file); result its hidden bit.
bool PseudoGetIndResInfo(TbxResType type, int16_t position, int16_t* id);
// Up to count of the type's resources into the non-null arrays; the number.
int16_t PseudoListResources(TbxResType type, int16_t count, TbxHandle* handles, int16_t* ids,
                            PseudoNameSlot* names);

// --- Changing resources ----------------------------------------------------------

// Adds h as (type, id) to the current file (or replaces that resource's data);
// written at the next update.  The two are alike.
OSErr PseudoAddResource(TbxHandle h, TbxResType type, int16_t id);
OSErr PseudoAddResourceNoWrite(TbxHandle h, TbxResType type, int16_t id);
// Writes h's data as (type, id) to the current file at once, with the time of now.
OSErr PseudoWriteResourceNow(TbxHandle h, TbxResType type, int16_t id);
// On the file owning h (-3 when none).
OSErr PseudoWriteResource(TbxHandle h);
OSErr PseudoChangedResource(TbxHandle h);
OSErr PseudoRemoveResource(TbxHandle h);
// Through the chain: the first file holding the entry.
OSErr PseudoRemoveResourceByID(TbxResType type, int16_t id, bool includeHidden);
OSErr PseudoLockResource(TbxHandle h);
OSErr PseudoUnlockResource(TbxHandle h);
OSErr PseudoResourcePurgeable(TbxHandle h);
OSErr PseudoResourceNoPurge(TbxHandle h);
// The file forgets the handle, which becomes the caller's.
OSErr PseudoReleaseResource(TbxHandle h);
// Makes the resource hidden, with the second key when asked.
OSErr PseudoSetResourceHidden(TbxHandle h, bool secondKey);
// Sets (hidden, first key) or clears the hidden ("protected") attribute.
OSErr PseudoSetResourceProtected(TbxHandle h, bool hidden);
// 2049 when the resource is hidden, else 0 (*secondKey its 0x04 bit); -3.
int16_t PseudoGetResourceCheckState(TbxHandle h, bool* secondKey);
// The handle's id and type; for a handle no file owns, '!!!!', -10000 and -5.
bool PseudoGetResInfo(TbxHandle h, int16_t* id, TbxResType* type);
uint32_t PseudoGetHandleTime(TbxHandle h);
// The file that owns h (every file object, newest first), or null.
CPseudoResFile* PseudoFindFileOfHandle(TbxHandle h);

// --- Listings and checks -----------------------------------------------------------

TbxHandle PseudoListAllResources(int16_t ref);
inline TbxHandle PseudoListResources(int16_t ref) { return PseudoListAllResources(ref); }
bool PseudoGetSpaceInfo(int16_t ref, int32_t* used, int32_t* overhead, int32_t* physical);
inline bool PseudoFileSizes(int16_t ref, int32_t* used, int32_t* overhead, int32_t* physical) {
  return PseudoGetSpaceInfo(ref, used, overhead, physical);
}
TbxHandle PseudoFindDuplicateIDs(int16_t ref, PseudoProgressProc progress, void* user);
inline TbxHandle PseudoFindDuplicateIds(int16_t ref, PseudoProgressProc progress, void* user) {
  return PseudoFindDuplicateIDs(ref, progress, user);
}
// On the current file.
bool PseudoCheckSpace(PseudoProgressProc progress, void* user);
inline bool PseudoCheckAllocation(PseudoProgressProc progress, void* user) {
  return PseudoCheckSpace(progress, user);
}

// --- Memory -----------------------------------------------------------------------

// Switches the reading of resource data on or off; the previous setting.
bool PseudoSetResLoad(bool load);
// Releases purgeable, unchanged resource data of every file; the bytes freed.
int32_t PseudoPurgeMemory(int32_t bytes);

constexpr TbxResType kPseudoUnknownResType = 0x21212121;  // '!!!!'
constexpr int16_t kPseudoUnknownResId = -10000;
constexpr int16_t kPseudoHiddenCheckState = 2049;
