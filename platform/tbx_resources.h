// Resource files of the platform layer: a chain of open files in the classic
// resource-file layout (doc/formats/resource_file.md), searched from the current
// file down.
//
// Chain.  Every file opened goes on top of the chain and becomes current.  The
// chain lookups (TbxResourceGet, ...Named, ...Count, ...GetIndexed, ...TypeCount,
// ...GetIndexedType, ...UniqueId) search the current file, then every file
// opened before it; the Local forms search the current file only.
//
// Handles.  A resource's data comes back as a platform handle (tbx_memory.h)
// whose state has kTbxHandleResource set.  The handle belongs to the layer: the
// same handle is returned for every later lookup of that resource, and it is
// disposed when its file is closed (or handed back to the caller by
// TbxResourceRemove).  Callers never dispose a resource handle themselves.
//
// Changes.  TbxResourceAdd, ...Remove, ...Changed, ...SetInfo and
// ...SetAttributes change the file's map in memory; TbxResourceFileUpdate (and
// TbxResourceFileClose, which updates first) writes the whole file anew beside
// its final name, forces it to the disk and renames it into place, so a failure
// at any point leaves the file on disk as it was.  Files opened with read
// permission refuse every change.
//
// Byte order.  The layout is big-endian.  On a little-endian host every file is
// of the other byte order, and resources of the types registered with
// TbxResourceSwapInstall are turned around by the registered routine when they
// are read (after loading) and when they are written (on a copy).  Resources of
// other types come back exactly as stored.
//
// Every call leaves its code in TbxResourceError() (0 on success).  Every offset,
// length and count read from a file is checked before use: a damaged file gives
// kMapReadErr, never a read outside what was read from the file.
//
// Not thread-safe: the whole program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// Result codes of the resource calls beyond kResNotFound and kResFNotFound.
enum : OSErr {
  kAddResFailed = -194,  // the resource could not be added (or no longer fits the layout)
  kRmvResFailed = -196,  // the resource could not be removed
  kResAttrErr = -198,    // the change is refused (file opened read-only, duplicate id)
  kMapReadErr = -199,    // the file's header, map or data layout is damaged
};

// Resource attribute bits (TbxResourceGetAttributes).  kTbxResChanged is the
// layer's own: set by TbxResourceAdd and TbxResourceChanged, never stored.
enum : int16_t {
  kTbxResSysHeap = 0x40,
  kTbxResPurgeable = 0x20,
  kTbxResLocked = 0x10,
  kTbxResProtected = 0x08,
  kTbxResPreload = 0x04,
  kTbxResChanged = 0x02,
};

// The code of the last resource call (0 = success).
OSErr TbxResourceError();

// ---- Files and the chain ----

// Creates an empty resource file (no resources) at fileSpec with the given creator
// and type codes; the file is not opened.  kDupFNErr when the file exists,
// otherwise the file layer's code; on failure nothing is left at fileSpec.
void TbxResourceFileCreateSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                               int16_t script);
// The same over a file at fileSpec: the empty file is written beside it
// (FileBeside, taking its permission bits) and renamed over it once complete;
// on failure the file at fileSpec is as it was.
void TbxResourceFileReplaceSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type);
// Opens a resource file with kTbxReadPerm or kTbxReadWritePerm (kTbxWritePerm
// counts as read-write), puts it on top of the chain and makes it current.
// Reads and checks its header and map; resource data is read when asked for.
// Returns the file's reference (positive), or -1 with the file layer's code,
// kMapReadErr (damaged file) or kTmfoErr (every reference taken); on failure
// the chain is unchanged.
int16_t TbxResourceFileOpenSpec(const TbxFileSpec& fileSpec, int8_t permission);
// The current file's reference; -1 when no file is open.
int16_t TbxResourceFileCurrent();
// The reference of the open resource file at fileSpec (the same path), -1
// when that file's resources are not open.  The current file is unchanged.
int16_t TbxResourceFileOfSpec(const TbxFileSpec& fileSpec);
// Makes ref the current file.  kResFNotFound (current unchanged) for a
// reference that names no open resource file.
void TbxResourceFileUse(int16_t ref);
// Writes ref's changes (see Changes above).  Nothing is written when there is
// no change.  On failure the file on disk is as before the call and the changes
// stay in memory, so the update can be tried again.  kResFNotFound for an
// unknown reference.
void TbxResourceFileUpdate(int16_t ref);
// Updates ref (when opened for writing), disposes every handle of its
// resources and closes it.  When ref was current, the file below it becomes
// current (the top file when it was the bottom one; -1 when none is left).  The file is closed even
// when the update fails; the error is kept.
void TbxResourceFileClose(int16_t ref);

// ---- Lookups ----

// The resource of type and id, its data loaded (unless loading is switched off
// and it was not loaded yet: then an empty handle marked as the resource's, to
// be filled by TbxResourceLoad).  Null with kResNotFound when no file searched
// has it, with kMapReadErr or a file code when its data cannot be read.
TbxHandle TbxResourceGet(TbxResType type, int16_t id);
TbxHandle TbxResourceGetLocal(TbxResType type, int16_t id);
// The same by name (a length-prefixed Mac Roman name, compared without regard
// to case).
TbxHandle TbxResourceGetNamed(TbxResType type, TbxConstPString name);
TbxHandle TbxResourceGetNamedLocal(TbxResType type, TbxConstPString name);
// Number of resources of type (counting each file searched; a resource present
// in two files counts twice).
int16_t TbxResourceCount(TbxResType type);
int16_t TbxResourceCountLocal(TbxResType type);
// The index-th resource of type (1 to the count), files taken from the current
// one down and resources in file order.  Null with kResNotFound out of range.
TbxHandle TbxResourceGetIndexed(TbxResType type, int16_t index);
TbxHandle TbxResourceGetIndexedLocal(TbxResType type, int16_t index);
// Number of different resource types, and the index-th of them (1 to the
// count, in order of first appearance); *type is 0 with kResNotFound out of
// range.
int16_t TbxResourceTypeCount();
int16_t TbxResourceTypeCountLocal();
void TbxResourceGetIndexedType(TbxResType* type, int16_t index);
void TbxResourceGetIndexedTypeLocal(TbxResType* type, int16_t index);
// An id of at least 128 that no resource of type has in the files searched
// (the lowest such id); -1 with kAddResFailed when every id is taken.
int16_t TbxResourceUniqueId(TbxResType type);
int16_t TbxResourceUniqueIdLocal(TbxResType type);
// Switches the loading of data by the lookups on (true, the default) or off.
void TbxResourceLoadingSet(bool on);
// Reads the data of a resource handle that was handed out unloaded; nothing
// for one already loaded.  kResNotFound when h is no resource handle.
void TbxResourceLoad(TbxHandle h);

// ---- Information and changes ----

// The id, type and name (empty when none) of resource handle h; each output
// may be null.  kResNotFound (outputs untouched) when h is no resource handle.
void TbxResourceGetInfo(TbxHandle h, int16_t* id, TbxResType* type, TbxPString name);
// The reference of the open file a resource handle belongs to; -1 with
// kResNotFound for any other handle.
int16_t TbxResourceGetFile(TbxHandle h);
// Gives the resource a new id and, unless name is null, a new name (an empty
// name removes it).  kResNotFound, kResAttrErr (read-only file, or another
// resource of the type has that id in its file).
void TbxResourceSetInfo(TbxHandle h, int16_t id, TbxConstPString name);
// The attribute bits (kTbxRes*); 0 with kResNotFound for no resource handle.
int16_t TbxResourceGetAttributes(TbxHandle h);
// Replaces the attribute bits (kTbxResChanged among them marks the data
// changed).  kResNotFound, kResAttrErr (read-only file).
void TbxResourceSetAttributes(TbxHandle h, int16_t attributes);

// Makes h (a plain handle, not a resource) the resource of type and id of the
// current file, named name (null or empty: no name), its data to be written at
// the next update.  The layer owns h from then on.  kAddResFailed when there is
// no current file, it was opened read-only, h is null, dead or already a
// resource, or the file already has a resource of that type and id.
void TbxResourceAdd(TbxHandle h, TbxResType type, int16_t id, TbxConstPString name);
// Takes the resource out of its file's map; h becomes the caller's plain
// handle (to dispose).  kRmvResFailed for no resource handle or a read-only file.
void TbxResourceRemove(TbxHandle h);
// Marks the resource's data changed: the handle's data is written at the next
// update.  kResNotFound, kResAttrErr (read-only file).
void TbxResourceChanged(TbxHandle h);
// Takes the data of a changed resource as it is now as the data to write and
// clears its changed mark (nothing for an unchanged one); it reaches the disk
// at the next update.  kResNotFound, kResAttrErr (read-only file).
void TbxResourceWrite(TbxHandle h);

// Lets go of the data of an unchanged resource: h is disposed, and the next
// lookup reads the data again into a new handle.  A changed resource keeps its
// handle, so that its changes reach the disk at the next update.
// kResNotFound when h is no resource handle.
void TbxResourceRelease(TbxHandle h);
// Makes h the caller's plain handle: the resource no longer holds it (the next
// lookup reads the data into a new handle), and closing the file leaves it
// alone.  kResNotFound when h is no resource handle; kResAttrErr for a changed
// resource, whose changes would be lost (h stays the resource's).
void TbxResourceDetach(TbxHandle h);
// The size of the resource's data in its file: what the next update writes
// when it was written since (TbxResourceWrite), else what the file holds; 0
// for a resource not yet in the file.  -1 with kResNotFound when h is no
// resource handle; a damaged data area gives -1 with kMapReadErr.
int32_t TbxResourceSizeOnDisk(TbxHandle h);

// ---- String lists ----

// Item index (from 1) of the 'STR#' resource listId, found through the chain,
// into out (a 256-byte buffer): the list is a 16-bit count followed by that many
// length-prefixed strings.  out is the empty string when the list is missing,
// the index is out of range, or the list is shorter than its count says.
void TbxStringListGetItem(TbxPString out, int16_t listId, int16_t index);

// ---- Byte order of foreign files ----

// Directions passed to the swap routine: the data is in native order and is
// about to be written (kTbxSwapToFile), or was just read (kTbxSwapFromFile).
enum : int16_t { kTbxSwapToFile = 0, kTbxSwapFromFile = 1 };
// Turns size bytes of data around in place; typeIndex is the resource type's
// position (from 0) in the registered table.
using TbxResourceSwapProc = void (*)(int16_t typeIndex, int16_t direction, int32_t size,
                                     void* data);
// Registers the types whose data the routine turns around, with the routine
// (the table is copied).  Null routine or count 0 removes the registration.
void TbxResourceSwapInstall(const TbxResType* types, int16_t count, TbxResourceSwapProc routine);

namespace tbx {

// Test control: puts the resource layer back in its start state for the next
// test: every open resource file closed without writing anything (its handles
// disposed), loading switched on, no swap routine registered.
void CloseAllResourceFiles();

}  // namespace tbx
