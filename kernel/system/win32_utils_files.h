// Disk and file queries, copies and moves for toolbox-style callers.
//
// Paths are length-prefixed toolbox text.  A path in Windows form is taken as
// this system reads such paths: backslashes become '/', a leading drive
// letter and colon are dropped ("D:\data\x" names /data/x).  Results are
// 16-bit codes: 0 success, -43 file not found, others as stated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

// A local date and time: year, month (1-12), day, hour, minute, second.
struct FileDateRec {
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
};

// A file time: 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime64 = uint64_t;

// The path as native text (Windows form turned as above).
std::string NativePathOfP(TbxConstPString path);

// True when the drive of path is known and has a root folder.  A path that is
// not a "\\" network path is first reduced in place to its drive: a drive
// letter path to its letter and ":\", any other path to "/" (this system's
// one drive).  A network path is kept and must name an existing folder.
bool IsDriveAvailable(TbxPString path);
// *total and *free (bytes; free: what the caller may use) of the file system
// that holds path (its nearest existing folder).  Both 0 first.  0 on success,
// and 0 with both 0 when no such volume is known; -60 when it is not ready,
// access is denied or it is a network error; -35 otherwise.
int16_t GetDiskFreeSpaceP(TbxConstPString path, double* total, double* free);

// The first entry that matches pattern (a folder path whose last component
// may hold the wildcards '*' and '?') of the kind asked (folders with folders
// set, else files); its name in *name (256 bytes).  -43 when nothing matches.
// Otherwise 0, with *found 1 and *search an open search for FindNextFileP, or
// *found 0 (search 0, closed) when no entry of that kind matches.  Names come
// in byte order.
int16_t FindFirstFileP(TbxConstPString pattern, TbxPString name, bool folders, int32_t* search,
                       int16_t* found);
// The next entry of that kind, true; at the end the search is closed and
// false.  An unknown search is false.
bool FindNextFileP(int32_t search, TbxPString name, bool folders);
// Closes a search that is still open (no effect otherwise).
void FindCloseP(int32_t search);

// The file's size in bytes; -43 when it is missing.
int16_t GetFileSizesP(TbxConstPString path, double* size);
// The local creation (the birth time when the file system keeps one, else the
// last change of the file's data) and last-write times.  -43 when missing.
int16_t GetFileDatesP(TbxConstPString path, FileDateRec* created, FileDateRec* modified);
// Sets last access and last write to modified; created cannot be set on this
// system and is not used.  -43 when the file cannot be opened for writing.
int16_t SetFileDatesP(TbxConstPString path, const FileDateRec& created,
                      const FileDateRec& modified);
// read-only: no write permission for the owner; hidden: a name beginning with
// '.'.  -43 when missing.
int16_t GetFileAttributesP(TbxConstPString path, bool* readOnly, bool* hidden);
// Attribute bits of SetFileAttributeP.
enum : int32_t { kFileAttributeReadOnly = 1, kFileAttributeHidden = 2 };
// Sets or clears one attribute when it is not already so.  Read-only on takes
// every write permission away; off gives back the owner's alone (nothing is
// widened for others).  Hidden is the name itself here: asking for a change
// gives -50.  -43 when missing.
int16_t SetFileAttributeP(TbxConstPString path, int32_t attribute, bool on);
int16_t SetFileReadOnly(TbxConstPString path, bool on);
int16_t SetFileHidden(TbxConstPString path, bool on);
// Copies a file (its bytes and permission bits) to target, written beside the
// target and renamed into place; an existing target fails unless replace is
// set.  -43 on failure (nothing is left at the target then).
int16_t CopyFileP(TbxConstPString source, TbxConstPString target, bool replace);
// Moves a file or folder; an existing target fails.  Across file systems a
// file is copied and the source removed.  -43 on failure.
int16_t MoveFileP(TbxConstPString source, TbxConstPString target);

// Between a file time and the local six-value record.  A record that names
// no time converts to 0.
void FileTimeToDateRec(FileTime64 time, FileDateRec* rec);
FileTime64 DateRecToFileTime(const FileDateRec& rec);
