// Files of the platform layer: Mac-style calls over file specifications, with Mac
// result codes (tbx_types.h).
//
// A file specification names a file by {volume, folder id, Mac Roman name}.  The
// layer keeps the map from (volume, folder id) to directories: folder ids are
// handed out as directories are first named and stay fixed for the run.  There is
// one volume, kTbxVolume, for the whole POSIX tree; its root folder is id 2.
//
// Opening an existing file looks its name up exactly, then without regard to case
// in its folder, so names stored by a case-insensitive system still resolve.
// Positions are 64-bit.  Reading past the end moves what there is and gives
// kEofErr; positioning past the end gives kEofErr and leaves the mark at the end.
// A file may be open once with write permission (kOpWrErr otherwise).
//
// Type and creator codes go in an extended attribute where the file system keeps
// them, else they are derived from the extension.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

constexpr int16_t kTbxVolume = -1;
constexpr int32_t kTbxRootFolder = 2;

// Packed to 2 bytes as stored (262 bytes): `folder` lies at offset 2, so take its
// value (int32_t(fileSpec.folder)) rather than binding a reference or pointer to it.
#pragma pack(push, 2)
struct TbxFileSpec {
  int16_t volume = 0;
  int32_t folder = 0;
  unsigned char name[256] = {};  // length-prefixed, Mac Roman
};
#pragma pack(pop)
static_assert(sizeof(TbxFileSpec) == 262);

// Permissions of TbxFileOpenSpec.
enum : int8_t { kTbxReadPerm = 1, kTbxWritePerm = 2, kTbxReadWritePerm = 3 };
// Modes of TbxFileSetPos.
enum : int16_t { kTbxFromStart = 1, kTbxFromEnd = 2, kTbxFromMark = 3 };

// Specifications from and to native paths.
// A file specification is filled whenever the folder exists: kNoErr when the file exists,
// kFnfErr when it does not; kDirNFErr when the folder is missing, kBdNamErr when a
// name cannot be held in Mac Roman or is longer than 255 bytes.
OSErr TbxPathToFileSpec(const std::string& path, TbxFileSpec* fileSpec);
OSErr TbxMakeFileSpec(int16_t volume, int32_t folder, TbxConstPString name, TbxFileSpec* fileSpec);
// The native (UTF-8) path of a file specification; the existing file's own spelling
// when it is found without regard to case.  kNsvErr or kDirNFErr for unknown ids.
OSErr TbxFileSpecToPath(const TbxFileSpec& fileSpec, std::string* path);
// The folder id of a native directory path (assigned on first use).  A folder
// not found exactly is looked up component by component without regard to case.
OSErr TbxFolderIdOfPath(const std::string& directory, int32_t* folder);

// Creation and deletion.  Create gives kDupFNErr when the file exists.
OSErr TbxFileCreateSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type, int16_t script);
OSErr TbxFileDelete(const TbxFileSpec& fileSpec);  // kFBsyErr while open
// Renames `from` to `to`, replacing `to` when it exists (atomically on one file
// system); the way a new file is put in place of an old one.  kFBsyErr when `to`
// is open; references to `from` go on under the new name.
OSErr TbxFileRenameReplace(const TbxFileSpec& from, const TbxFileSpec& to);
OSErr TbxFileGetInfo(const TbxFileSpec& fileSpec, OSType* type, OSType* creator);
// Gives file the permission bits (owner, group, others) of model, so that a
// file made from another is readable by no one who could not read that one.
// The codes of either file's lookup; kNoErr when the file system keeps none.
OSErr TbxFileCopyPermissions(const TbxFileSpec& model, const TbxFileSpec& file);
OSErr TbxFileSetInfo(const TbxFileSpec& fileSpec, OSType type, OSType creator);

// Open files are named by positive 16-bit references.  Permission 1 reads, 2 and
// 3 read and write; anything else is kParamErr.  kFnfErr for a missing file or a
// folder, kOpWrErr for a second write-open of one file (by any name), kPermErr
// when the system refuses the access.
OSErr TbxFileOpenSpec(const TbxFileSpec& fileSpec, int8_t permission, int16_t* ref);
// Read or write *count bytes at the mark; *count returns the bytes moved and the
// mark advances by them.  A write on a reference without write permission gives
// kWrPermErr and moves nothing.
OSErr TbxFileRead(int16_t ref, int32_t* count, void* buffer);
OSErr TbxFileWrite(int16_t ref, int32_t* count, const void* buffer);
OSErr TbxFileSetPos(int16_t ref, int16_t mode, int64_t offset);
OSErr TbxFileGetPos(int16_t ref, int64_t* position);
// The file's length as the system gives it now.
OSErr TbxFileGetLength(int16_t ref, int64_t* length);
// The file's length as the layer knows it: kept through the writes and length
// changes of every reference to the file, asked of the system only when not
// known (after a failure, or around a deferred fill).  For the checks made
// before each read; a change by another program shows only through
// TbxFileGetLength.  TbxFileSetPos refuses a position past the end only once
// the system confirms it.
OSErr TbxFileKnownLength(int16_t ref, int64_t* length);
// Truncates or extends (with zeros); the marks of all references to the file are
// pulled back to a new, shorter end.  kWrPermErr without write permission.
OSErr TbxFileSetLength(int16_t ref, int64_t length);
// Forces the file's written data to the disk.
OSErr TbxFileFlush(int16_t ref);
// Tells the system the file will be read from start to end (it may read
// further ahead); a hint only.
void TbxFileAdviseSequential(int16_t ref);
// Lets the bytes written in [offset, offset + length) go to the disk now,
// ahead of the flush (which is still what makes them durable); a hint only.
void TbxFileStartWriting(int16_t ref, int64_t offset, int64_t length);
OSErr TbxFileClose(int16_t ref);
// Deferred fill, for a file written from its start to its end: from
// TbxFileDeferFill on, the bytes TbxFileExtendDeferred adds are written only
// when a write lands beyond them, at a flush, at TbxFileEndDeferredFill or at
// the close; until then this reference reads them as their fill value and
// its length counts them (other references to the file see only what is
// written).  Deferring twice is kNoErr; ending writes what is pending (its
// code) and stops deferring.  kRfNumErr for an unknown reference, kWrPermErr
// for one that may not write.
OSErr TbxFileDeferFill(int16_t ref);
OSErr TbxFileEndDeferredFill(int16_t ref);
bool TbxFileFillDeferred(int16_t ref);
// Lengthens a file whose fill is deferred to length (nothing when it is as
// long), the new bytes fill; kParamErr when its fill is not deferred.
OSErr TbxFileExtendDeferred(int16_t ref, int64_t length, uint8_t fill);
// Gathering, for a file written in many pieces from its start to its end:
// from TbxFileGatherWrites on, writes through this reference that follow one
// another are gathered in memory and written in runs of up to a megabyte (a
// failure is answered by the call that writes the run); reads of gathered
// bytes, cuts, flushes and the close write the run first.  Other references
// to the file see only what is written.  Gathering twice is kNoErr; ending
// writes the run (its code) and stops gathering.  kRfNumErr for an unknown
// reference, kWrPermErr for one that may not write.
OSErr TbxFileGatherWrites(int16_t ref);
OSErr TbxFileEndGatherWrites(int16_t ref);
// Takes an advisory lock on the whole file for this reference, so that no
// other program run works on the file at the same time: exclusive when the
// reference may write, shared when it only reads (readers exclude writers).
// The lock belongs to the reference (another reference to the same file, of
// this process too, conflicts with it) and goes with its close.  kFBsyErr when
// another reference holds a conflicting lock; kNoErr when the file system
// keeps no locks; kRfNumErr for an unknown reference.
OSErr TbxFileLock(int16_t ref);
// The file specification a reference was opened with, in the file's own spelling
// (and under its new name after TbxFileRenameReplace).
OSErr TbxFileRefToSpec(int16_t ref, TbxFileSpec* fileSpec);
// Flushes every file open for writing.  Volume 0 (the default volume) is
// kTbxVolume; other volumes are kNsvErr.  The first failure is returned.
OSErr TbxFlushVolume(int16_t volume);

namespace tbx {

class File;

// The open file behind a reference, for positional reads (File::ReadAt,
// through the layer's test faults) on another thread: valid until the
// reference is closed; the reference's mark is not used.  nullptr for an
// unknown reference.
File* FileOfReference(int16_t ref);

// Test controls of the file layer.

// Read and write calls since the last ResetFileControls (TbxFileRead,
// TbxFileWrite, and other reads and writes through tbx::CurrentFileSystem()).
int64_t FileReadCount();
int64_t FileWriteCount();
// Makes the n-th read (or write) call from now (1 = the next) fail with code
// (kIOErr or kDskFulErr): nothing is moved, the mark stays.  persistent: that
// call and every later one.  n <= 0 cancels.
void FailFileRead(int64_t n, OSErr code, bool persistent = false);
void FailFileWrite(int64_t n, OSErr code, bool persistent = false);
// The same for the other calls that reach the disk: opening (and creating) a
// file, renaming one, forcing a file's data to the disk, and setting a file's
// length.  A failed call changes nothing.
void FailFileOpen(int64_t n, OSErr code, bool persistent = false);
void FailFileRename(int64_t n, OSErr code, bool persistent = false);
void FailFileSync(int64_t n, OSErr code, bool persistent = false);
void FailFileTruncate(int64_t n, OSErr code, bool persistent = false);
// The n-th reservation of disk space for a file's growth (a deferred fill's).
void FailFileReserve(int64_t n, OSErr code, bool persistent = false);
// Calls of each kind since the last ResetFileControls.
int64_t FileOpenCount();
int64_t FileRenameCount();
int64_t FileSyncCount();
int64_t FileTruncateCount();
// An open file's length asked of the system (File::Size or File::Stat).
int64_t FileLengthCount();
// Calls that change the disk (writes, renames, syncs, length changes) since
// the last ResetFileControls; KillAtFileChange(n) kills the process with
// SIGKILL at the n-th of them from now, before it is made (n <= 0 cancels).
int64_t FileChangeCount();
void KillAtFileChange(int64_t n);
// With short set, a write that FailFileWrite fails first writes the first
// half of its bytes (as a full disk does midway) and then gives its code.
void ShortFailedWrites(bool short_);
// Starts keeping, for every file written through the layer, the bytes that
// were written since its last Sync (or since this call).  CrashDroppingUnsynced
// then puts each such file back as it was at its last Sync (or at this
// call), as a crash of the machine would leave it, and stops keeping them.
// For files that are closed by then; a file still open keeps its bytes.
void KeepUnsyncedWrites();
void CrashDroppingUnsynced();
// Cancels injected file failures, sets the counts to 0 and puts the POSIX backend
// back (tbx::SetFileSystem in file_system.h installs another).
void ResetFileControls();
// Closes every open reference (tests call this between cases).
void CloseAllFiles();

// The absolute form of a path (relative ones from the current directory), with
// "." and ".." resolved on the text alone and no trailing slash ("/" for the
// root); empty when the current directory cannot be read.
std::string NormalizePath(const std::string& path);

// The native path of the running program, and its folder ("" when they
// cannot be read).
std::string ProgramPath();
std::string ProgramFolder();

// Maps a POSIX errno to the layer's code (ENOSPC is disk full).
OSErr ErrnoToOSErr(int err);

}  // namespace tbx
