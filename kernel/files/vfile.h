// A file: created, opened, read, written, positioned, truncated, renamed,
// copied, deleted and resolved as a shortcut, over the platform layer's file
// calls (platform/tbx_files.h).
//
// Every failed platform call is turned into a framework code (VFileErrorCode)
// and recorded, with its errno, the system's message and the file's path, as a
// VFileError on the file's error stack (VFile_Win::ReportLastError).
//
// Access codes of Open and the status they give:
//   access  status  reads  writes  platform permission
//   1       4       yes    no      read
//   2       5       yes    yes     write
//   3       6       yes    yes     read and write
//   4       7       yes    yes     read and write (the platform lets one
//                                  reference of a file write at a time, so a
//                                  second writer is refused here as well)
// Reading needs a status of 4 or more, writing more than 4.
//
// Positions and sizes are 64-bit.  The file keeps its own position: it may lie
// past the end, where a read gives nothing (200) and a write first extends the
// file with zeros.  GetSize answers -1 for a size that does not fit a signed
// 32-bit value; GetSize64 answers it whole.
//
// At most one writing VFileStream is attached to a file at a time; reads of the
// file flush it first.  Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/files/file_error.h"
#include "kernel/files/vpath.h"
#include "platform/tbx_files.h"

class VFile;
class VFileStream;
class VFolder;
struct DateRec;

constexpr int16_t kFileErrBadAccess = -2;  // VFile::Open with an access outside 0-4

// The check asked after a written file was closed.  The system sets none.
class VFileCloseCheck {
 public:
  virtual ~VFileCloseCheck() = default;
  // False refuses the close (Close answers 215; the file is closed all the same).
  virtual bool AcceptClose(VFile* file) = 0;
};

// The native part of a file: its open platform reference and the reporting of
// failed platform calls.
class VFile_Win {
 public:
  VFile_Win(VFile* owner, VFileErrorStack* errors) : owner_(owner), errors_(errors) {}

  // The platform's file specification of the file (TbxPathToFileSpec of its
  // native path); the platform's code (kFnfErr with a filled fileSpec for a file
  // that does not exist yet).
  OSErr GetFileSpec(TbxFileSpec* fileSpec) const;
  // Turns a platform code into a framework code (FileErrorCodeFor) and, unless
  // it is 0, pushes a VFileError with its errno, the framework code, the
  // system's message and the file's path (GetPath) on the error stack.
  int16_t ReportLastError(OSErr platformError);

  // The open reference, 0 when closed.
  int16_t GetRef() const { return ref_; }
  void SetRef(int16_t ref) { ref_ = ref; }

 private:
  VFile* owner_;
  int16_t ref_ = 0;
  VFileErrorStack* errors_;
};

class VFile : public VPath {
 public:
  // type and creator: four-character codes ('????' or 0 for the type: any);
  // acceptAnyType: 1 makes AcceptsAnyType true whatever the type.  Each
  // constructor splits the extension off the path (VPath::SplitExtension).
  VFile(const VValue& path, OSType type, OSType creator, int32_t acceptAnyType);
  // From text in an encoding (0 Mac Roman, 1 ANSI, 3 UTF-8).
  VFile(const char* path, int32_t encoding, OSType type, OSType creator, int32_t acceptAnyType);
  // The parent's path text followed by the name.
  VFile(const VPath& parent, const VValue& name, OSType type, OSType creator,
        int32_t acceptAnyType);
  // The native path the platform gives for the file specification (empty when it
  // gives none).
  VFile(const TbxFileSpec& fileSpec, OSType type, OSType creator);
  // Deletes an owned close check and closes a still-open file (unflushed
  // writes of an attached stream are not written).
  ~VFile() override;

  // ----- Virtual operations of VPath. -----
  void GetPath(VString* out) const override;
  // A new folder of the path text without its last component; the root for a
  // file in the root; null for a text without a separator.
  VFolder* GetParentFolder() const override;
  bool IsFolder() const override { return false; }
  // True when the accept-any flag is 1, or the type is '????' or 0.
  bool AcceptsAnyType() const override;

  // ----- Virtual operations of VFile. -----
  // Reads at the position: SetPos, then Read.  A positioning error comes back
  // with *count 0.
  virtual int16_t ReadAt(void* buffer, int32_t* count, int64_t position);
  // Reads *count bytes at the file's position (an attached writing stream is
  // flushed first; the position is kept across the flush).  201 unless open;
  // 200 with *count cut to what was read when fewer bytes were there.
  virtual int16_t Read(void* buffer, int32_t* count);
  // Writes count bytes at the file's position.  213 unless open for writing;
  // 203 when the disk is full.
  virtual int16_t Write(const void* buffer, int32_t count);
  virtual int16_t WriteAt(const void* buffer, int32_t count, int64_t position);

  // ----- Opening and closing. -----
  // 202 when open, 208 when missing.  access 1-4 is tried once (its error is
  // returned); access 0 tries 4, 3, 2 and 1 and takes the first that works
  // (211, with the last failure recorded, when none does).  Another access
  // gives -2.  The share mode is not used by this platform.  The status
  // becomes access + 3 and the position 0.
  int16_t Open(int16_t access, int16_t shareMode);
  // insist: 201 when the file is not open (else 0).  A file open for writing
  // is flushed to the disk first (a failed flush is reported and returned);
  // then closed (212 when that fails), status 3.  After a written file closed,
  // a refusing close check gives 215.
  int16_t Close(bool insist);
  // 217 when open, or when the file exists and replace is clear; an existing
  // file is deleted first (210 when that fails).  The new file is created
  // exclusively and stays open (status 6).  A file with both a type and a
  // creator whose type has a filter code in the type table gets the type and
  // creator stored with it.
  int16_t Create(bool replace);
  // 202 when open, 208 when missing; the status goes back to 0.
  int16_t Delete();
  // 202 when open, 208 when missing; the status goes back to 0; 219 when the
  // new name holds a separator ('/' or '\'); -1 (recorded) when an entry of
  // the new name exists.  The new path is the old path text's folder followed
  // by the name, whose extension is split off as by the constructors.
  int16_t Rename(const VValue& newName);

  // ----- Size and position. -----
  // -1 when the file does not exist or its size needs more than 31 bits; an
  // attached writing stream's size when there is one; fork 1 (the resource
  // fork) is 0.
  int32_t GetSize(int16_t fork = 0);
  int64_t GetSize64(int16_t fork = 0);
  // 213 unless open for writing.  Cuts or extends (zeros) the file; the
  // position stays where it was.
  int16_t SetSize(int64_t size);
  // 201 unless open; else the position (from the start of the file) and 0.
  int16_t SetPos(int64_t position);
  int64_t GetPos() const { return position_; }
  // 202 when another stream is attached and a different non-null one is
  // given; else the stream (or null) becomes the attached writer (not owned).
  int16_t SetWriterStream(VFileStream* stream);
  VFileStream* GetWriterStream() const { return writer_; }

  // ----- Shortcuts, times and copies. -----
  // True for an existing file (status 3 or more) whose extension text is
  // "LNK", or, without one, whose registered extension is LNK (any case).
  bool IsShortcut();
  // Null when the status is below 3 or the shortcut cannot be resolved.  A
  // shortcut on this system is a symbolic link named as above; its target,
  // followed through further shortcuts, becomes a new VFolder or VFile (the
  // caller owns it; null when the target does not exist).
  VPath* GetShortcutTarget();
  // Both outputs are cleared first.  0 when the file cannot be examined;
  // otherwise the local date and time of the last change (seconds since
  // midnight) and the 64-bit file time (100-ns units since 1 January 1601 UTC).
  int64_t GetModificationTime(DateRec* date, int32_t* seconds);
  // Copies the data into destination: 208 when this file is missing.  With
  // openExisting the destination must exist (208) and is opened with access 2
  // and cut to 0 bytes; otherwise it is created (Create(replace)).  The data
  // goes through two VFileStreams in pieces of up to 32,768 bytes (100 when no
  // buffer); the destination is closed.  The result is the first error above
  // 200, else the closing results.  A destination this call created is deleted
  // again when the copy fails.
  int16_t CopyDataTo(VFile* destination, bool replace, bool openExisting);
  // CopyDataTo a new VFile of the path with this file's type and creator.
  int16_t CopyTo(const VValue& path, bool replace, bool openExisting);
  // ReadAt of exactly count bytes: 200 when fewer were there.
  int16_t ReadAtChecked(void* buffer, int32_t count, int64_t position);

  // ----- Parts. -----
  OSType GetFileType() const { return type_; }
  OSType GetCreator() const { return creator_; }
  VFileErrorStack& GetErrorStack() { return errors_; }
  VFile_Win& GetWin() { return win_; }
  // The close check (owned when owned is set; the previous owned one deleted).
  void SetCloseCheck(VFileCloseCheck* check, bool owned);

 protected:
  uint32_t RegisteredExtension() const override;

 private:
  bool IsOpen() const { return status_ > kPathExists; }
  bool IsWritable() const { return status_ > kPathOpenRead; }
  // One native open with access 1-4; the platform's code.
  OSErr OpenNative(int16_t access);
  // Moves the platform reference to the file's position (a position past the
  // end reads nothing: *pastEnd set).
  OSErr SeekNative(bool* pastEnd);
  // Takes over a new path text (the extension split off again).
  void TakePath(std::u16string_view units);

  OSType type_ = 0;
  OSType creator_ = 0;
  VFileCloseCheck* closeCheck_ = nullptr;
  bool closeCheckOwned_ = false;
  VFileStream* writer_ = nullptr;
  int32_t acceptAny_ = 0;
  VFileErrorStack errors_;
  VFile_Win win_{this, &errors_};
  int64_t position_ = 0;
};
