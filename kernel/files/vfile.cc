// VFile: construction, opening and closing, creation, deletion, renaming,
// reading, writing, size and position.  Copies, shortcuts and times are in
// vfile_copy.cc.
#include "kernel/files/vfile.h"

#include <new>

#include "kernel/files/file_stream.h"
#include "kernel/files/vfile_types.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_native.h"

// ----- VFile_Win -----

OSErr VFile_Win::GetFileSpec(TbxFileSpec* fileSpec) const {
  return TbxPathToFileSpec(owner_->GetNativePath(), fileSpec);
}

int16_t VFile_Win::ReportLastError(OSErr platformError) {
  const int16_t code = FileErrorCodeFor(platformError);
  if (code == kFileErrNone) return code;
  VText path;
  owner_->GetPath(&path);
  errors_->Push(NewFileError(ErrnoForPlatformError(platformError), code, path));
  return code;
}

// ----- Construction -----

VFile::VFile(const VValue& path, OSType type, OSType creator, int32_t acceptAnyType)
    : VPath(path), type_(type), creator_(creator), acceptAny_(acceptAnyType) {
  SplitExtension();
}

VFile::VFile(const char* path, int32_t encoding, OSType type, OSType creator, int32_t acceptAnyType)
    : VPath(path, encoding), type_(type), creator_(creator), acceptAny_(acceptAnyType) {
  SplitExtension();
}

VFile::VFile(const VPath& parent, const VValue& name, OSType type, OSType creator,
             int32_t acceptAnyType)
    : VPath(parent, name), type_(type), creator_(creator), acceptAny_(acceptAnyType) {
  SplitExtension();
}

VFile::VFile(const TbxFileSpec& fileSpec, OSType type, OSType creator)
    : type_(type), creator_(creator) {
  std::string native;
  if (TbxFileSpecToPath(fileSpec, &native) == kNoErr) SetPathUnits(vpath::UnitsFromUtf8(native));
  SplitExtension();
}

VFile::~VFile() {
  if (closeCheckOwned_) delete closeCheck_;
  // A stream still attached must not reach this file any more.
  if (writer_ != nullptr) writer_->ForgetFile(this);
  if (win_.GetRef() != 0) TbxFileClose(win_.GetRef());
}

void VFile::TakePath(std::u16string_view units) {
  extension_.reset();
  SetPathUnits(units);
  SplitExtension();
}

// ----- VPath operations -----

void VFile::GetPath(VString* out) const { VPath::GetPath(out); }

VFolder* VFile::GetParentFolder() const {
  std::u16string units = PathUnits();
  size_t at = units.size();
  while (at > 0 && !vpath::IsSeparator(units[at - 1])) --at;
  if (at == 0) return nullptr;
  units.resize(at - 1);
  if (units.empty()) units = u"/";
  VText text;
  vpath::SetUnits(&text, units);
  return new (std::nothrow) VFolder(text);
}

bool VFile::AcceptsAnyType() const {
  return acceptAny_ == 1 || type_ == kAnyFileType || type_ == 0;
}

uint32_t VFile::RegisteredExtension() const { return vfile_types::ExtensionForType(type_); }

// ----- Opening and closing -----

OSErr VFile::OpenNative(int16_t access) {
  TbxFileSpec fileSpec;
  OSErr err = win_.GetFileSpec(&fileSpec);
  if (err != kNoErr) return err;
  const int8_t permission = access == 1   ? kTbxReadPerm
                            : access == 2 ? kTbxWritePerm
                                          : kTbxReadWritePerm;
  int16_t ref = 0;
  err = TbxFileOpenSpec(fileSpec, permission, &ref);
  if (err == kNoErr) win_.SetRef(ref);
  return err;
}

int16_t VFile::Open(int16_t access, int16_t /*shareMode*/) {
  if (IsOpen()) return kFileErrAlreadyOpen;
  if (!Exists()) return kFileErrNotFound;
  if (access < 0 || access > 4) return kFileErrBadAccess;
  if (access == 0) {
    OSErr last = kNoErr;
    for (int16_t tried : {4, 3, 2, 1}) {
      last = OpenNative(tried);
      if (last == kNoErr) {
        access = tried;
        break;
      }
    }
    if (last != kNoErr) {
      win_.ReportLastError(last);
      return kFileErrCannotOpen;
    }
  } else {
    const OSErr err = OpenNative(access);
    if (err != kNoErr) return win_.ReportLastError(err);
  }
  status_ = access + 3;
  position_ = 0;
  return kFileErrNone;
}

int16_t VFile::Close(bool insist) {
  if (!IsOpen()) return insist ? kFileErrNotOpen : kFileErrNone;
  int16_t result = kFileErrNone;
  const bool written = IsWritable();
  if (written) {
    const OSErr err = TbxFileFlush(win_.GetRef());
    if (err != kNoErr) result = win_.ReportLastError(err);
  }
  const OSErr err = TbxFileClose(win_.GetRef());
  win_.SetRef(0);
  status_ = kPathExists;
  if (err != kNoErr && result == kFileErrNone) {
    win_.ReportLastError(err);
    result = kFileErrCannotClose;
  }
  if (written && closeCheck_ != nullptr && !closeCheck_->AcceptClose(this) &&
      result == kFileErrNone) {
    result = kFileErrCloseCheck;
  }
  return result;
}

int16_t VFile::Create(bool replace) {
  if (IsOpen()) return kFileErrExists;
  status_ = kPathUnresolved;
  if (Exists()) {
    if (!replace) return kFileErrExists;
    if (Delete() != kFileErrNone) return kFileErrNotDeleted;
  }
  status_ = kPathUnresolved;
  TbxFileSpec fileSpec;
  OSErr err = win_.GetFileSpec(&fileSpec);
  if (err != kNoErr && err != kFnfErr) return win_.ReportLastError(err);
  const bool withInfo = type_ != 0 && creator_ != 0 && vfile_types::TypeFlags(type_) != 0;
  if (withInfo) {
    err = TbxFileCreateSpec(fileSpec, creator_, type_, 0);
  } else {
    // Created exclusively, without type and creator: the platform then
    // derives the type from the extension, as for any file written elsewhere.
    std::string native;
    err = TbxFileSpecToPath(fileSpec, &native);
    std::unique_ptr<tbx::File> made;
    if (err == kNoErr) {
      err = tbx::CurrentFileSystem().Open(native, tbx::OpenMode::kCreateNew, &made);
    }
    if (err == kNoErr) err = made->Close();
  }
  if (err != kNoErr) return win_.ReportLastError(err);
  int16_t ref = 0;
  err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (err != kNoErr) return win_.ReportLastError(err);
  win_.SetRef(ref);
  status_ = kPathOpenReadWrite;
  position_ = 0;
  return kFileErrNone;
}

int16_t VFile::Delete() {
  if (IsOpen()) return kFileErrAlreadyOpen;
  if (!Exists()) return kFileErrNotFound;
  status_ = kPathUnresolved;
  TbxFileSpec fileSpec;
  OSErr err = win_.GetFileSpec(&fileSpec);
  if (err == kNoErr) err = TbxFileDelete(fileSpec);
  if (err != kNoErr) return win_.ReportLastError(err);
  return kFileErrNone;
}

int16_t VFile::Rename(const VValue& newName) {
  if (IsOpen()) return kFileErrAlreadyOpen;
  if (!Exists()) return kFileErrNotFound;
  status_ = kPathUnresolved;
  VText nameText;
  newName.GetString(&nameText);
  const std::u16string name = vpath::UnitsOf(nameText);
  for (char16_t c : name) {
    if (vpath::IsSeparator(c)) return kFileErrBackslash;
  }
  std::u16string folder = PathUnits();
  size_t at = folder.size();
  while (at > 0 && !vpath::IsSeparator(folder[at - 1])) --at;
  folder.resize(at);
  const std::u16string given = folder + name;

  // The disk name: the name as given, unless the extension split gives the
  // file another one (a registered type's), which must then be on disk.
  VFile renamed(VText(), type_, creator_, acceptAny_);
  renamed.TakePath(given);
  VText renamedPath;
  renamed.GetPath(&renamedPath);
  std::u16string target = vpath::UnitsOf(renamedPath);
  VText givenText;
  vpath::SetUnits(&givenText, given);
  if (VString::CompareRaw(renamedPath, givenText, false) == 0) target = given;

  vpath::NativeEntry source, destination;
  vpath::ResolveNative(vpath::Utf8Of(DiskUnits()), &source);
  vpath::ResolveNative(vpath::Utf8Of(target), &destination);
  if (!source.exists) return win_.ReportLastError(kFnfErr);
  OSErr err;
  if (destination.exists) {
    // Only the same file under another spelling may be "replaced".
    if (!(destination.stat.id == source.stat.id)) return win_.ReportLastError(kDupFNErr);
    const std::string targetName = vpath::Utf8Of(target.substr(at));
    const std::string sourceFolder = source.path.substr(0, source.path.rfind('/') + 1);
    err = tbx::CurrentFileSystem().Rename(source.path, sourceFolder + targetName);
  } else {
    TbxFileSpec from, to;
    err = TbxPathToFileSpec(source.path, &from);
    if (err == kNoErr) {
      err = TbxPathToFileSpec(destination.path.empty() ? vpath::Utf8Of(target) : destination.path,
                              &to);
      if (err == kFnfErr) err = kNoErr;
    }
    if (err == kNoErr) err = TbxFileRenameReplace(from, to);
  }
  if (err != kNoErr) return win_.ReportLastError(err);
  TakePath(given);
  return kFileErrNone;
}

// ----- Reading and writing -----

OSErr VFile::SeekNative(bool* pastEnd) {
  *pastEnd = false;
  int64_t length = 0;
  OSErr err = TbxFileGetLength(win_.GetRef(), &length);
  if (err != kNoErr) return err;
  if (position_ > length) {
    *pastEnd = true;
    return kNoErr;
  }
  return TbxFileSetPos(win_.GetRef(), kTbxFromStart, position_);
}

int16_t VFile::Read(void* buffer, int32_t* count) {
  const int32_t wanted = *count;
  *count = 0;
  if (status_ < kPathOpenRead) return kFileErrNotOpen;
  if (writer_ != nullptr) {
    const int64_t keep = position_;
    writer_->Flush();
    position_ = keep;
  }
  bool pastEnd = false;
  OSErr err = SeekNative(&pastEnd);
  if (err != kNoErr) return win_.ReportLastError(err);
  if (pastEnd) return wanted > 0 ? kFileErrEndOfData : kFileErrNone;
  int32_t moved = wanted;
  err = TbxFileRead(win_.GetRef(), &moved, buffer);
  position_ += moved;
  *count = moved;
  if (err == kEofErr) return kFileErrEndOfData;  // a short read, not a failure
  if (err != kNoErr) return win_.ReportLastError(err);
  return kFileErrNone;
}

int16_t VFile::Write(const void* buffer, int32_t count) {
  if (!IsWritable()) return kFileErrReadOnly;
  const int16_t ref = win_.GetRef();
  int64_t length = 0;
  OSErr err = TbxFileGetLength(ref, &length);
  if (err == kNoErr && position_ > length) err = TbxFileSetLength(ref, position_);
  if (err == kNoErr) err = TbxFileSetPos(ref, kTbxFromStart, position_);
  int32_t moved = 0;
  if (err == kNoErr) {
    moved = count;
    err = TbxFileWrite(ref, &moved, buffer);
    position_ += moved;
  }
  if (err != kNoErr) return win_.ReportLastError(err);
  return kFileErrNone;
}

int16_t VFile::ReadAt(void* buffer, int32_t* count, int64_t position) {
  const int16_t err = SetPos(position);
  if (err != kFileErrNone) {
    *count = 0;
    return err;
  }
  return Read(buffer, count);
}

int16_t VFile::WriteAt(const void* buffer, int32_t count, int64_t position) {
  const int16_t err = SetPos(position);
  if (err != kFileErrNone) return err;
  return Write(buffer, count);
}

int16_t VFile::ReadAtChecked(void* buffer, int32_t count, int64_t position) {
  int32_t got = count;
  const int16_t err = ReadAt(buffer, &got, position);
  if (err == kFileErrNone && got < count) return kFileErrEndOfData;
  return err;
}

// ----- Size and position -----

int64_t VFile::GetSize64(int16_t fork) {
  if (!Exists()) return -1;
  if (writer_ != nullptr) return writer_->GetSize64();
  if (fork == 1) return 0;
  if (IsOpen()) {
    int64_t length = 0;
    return TbxFileGetLength(win_.GetRef(), &length) == kNoErr ? length : -1;
  }
  vpath::NativeEntry entry;
  if (!vpath::ResolveNative(vpath::Utf8Of(DiskUnits()), &entry) || entry.stat.directory) return -1;
  return entry.stat.size;
}

int32_t VFile::GetSize(int16_t fork) {
  const int64_t size = GetSize64(fork);
  return size > INT32_MAX ? -1 : int32_t(size);
}

int16_t VFile::SetSize(int64_t size) {
  if (!IsWritable()) return kFileErrReadOnly;
  const OSErr err = TbxFileSetLength(win_.GetRef(), size);
  if (err != kNoErr) return win_.ReportLastError(err);
  return kFileErrNone;
}

int16_t VFile::SetPos(int64_t position) {
  if (!IsOpen()) return kFileErrNotOpen;
  position_ = position;
  return kFileErrNone;
}

int16_t VFile::SetWriterStream(VFileStream* stream) {
  if (writer_ != nullptr && stream != nullptr && stream != writer_) return kFileErrAlreadyOpen;
  writer_ = stream;
  return kFileErrNone;
}

void VFile::SetCloseCheck(VFileCloseCheck* check, bool owned) {
  if (closeCheckOwned_ && closeCheck_ != check) delete closeCheck_;
  closeCheck_ = check;
  closeCheckOwned_ = owned;
}
