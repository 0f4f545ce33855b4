// The Tbx file calls: file specifications, the folder map, the reference table
// and Mac-style reads, writes and positioning over the backend of
// file_system.h.
//
// Reference table: each open reference (1-32767) holds the backend file, the
// file's identity (device and inode, to find a second write-open and to refuse
// deleting an open file), its file specification, its permission and its mark.  The
// mark never passes the end through this layer's own calls: positioning clamps
// it and SetLength pulls back the marks of every reference to the file.
// References are handed out round the range rather than lowest-first, so a
// stale one is unlikely to name a newer file.
//
// Folder map: id 2 is "/"; other folders get ids from 16 up as their paths are
// first named.  A path is made absolute and normalised lexically (".", ".." and
// repeated slashes) before it is looked up, so one folder has one id however it
// is spelt, apart from spellings through symbolic links.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/deferred_fill_file.h"
#include "platform/write_gather_file.h"
#include "platform/file_system.h"
#include "platform/mac_roman.h"
#include "platform/tbx_file_types.h"
#include "platform/tbx_files.h"

namespace {

using tbx::CurrentFileSystem;
using tbx::FileId;
using tbx::FileStat;

// ---------------------------------------------------------------------------
// Paths and names

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// A Mac Roman name as a string of its bytes (without the length byte).
std::string NameOf(const unsigned char* pstring) {
  return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

// A name the layer can store: 1-255 bytes, no '/' or NUL, not "." or "..".
bool IsGoodName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (tbx::MacRomanToLower(uint8_t(a[i])) != tbx::MacRomanToLower(uint8_t(b[i]))) return false;
  }
  return true;
}

// Finds a name in a folder: the exact native name first, then, in name order,
// the first entry equal to it without regard to case.  On kNoErr, *found says
// whether it is there, and *native and *stat name the entry (*native is the
// name as given when it is absent).  kDirNFErr when the folder is missing.
OSErr FindInFolder(const std::string& directory, const std::string& macName, std::string* native,
                   FileStat* stat, bool* found) {
  *found = false;
  *native =
      tbx::MacRomanToUtf8(reinterpret_cast<const unsigned char*>(macName.data()), macName.size());
  OSErr err = CurrentFileSystem().Stat(JoinPath(directory, *native), stat);
  if (err == kNoErr) {
    *found = true;
    return kNoErr;
  }
  if (err != kFnfErr) return err;
  std::vector<std::string> entries;
  err = CurrentFileSystem().ListDirectory(directory, &entries);
  if (err != kNoErr) return (err == kFnfErr) ? OSErr(kDirNFErr) : err;
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    std::string entryMac;
    if (!tbx::Utf8ToMacRoman(entry, &entryMac) || !SameIgnoringCase(entryMac, macName)) continue;
    if (CurrentFileSystem().Stat(JoinPath(directory, entry), stat) != kNoErr) continue;
    *native = entry;
    *found = true;
    return kNoErr;
  }
  return kNoErr;
}

// The native spelling of a folder path: itself when it is a folder, else each
// component looked up without regard to case.  kDirNFErr when there is none.
OSErr ResolveDirectory(const std::string& normalized, std::string* resolved) {
  FileStat st;
  OSErr err = CurrentFileSystem().Stat(normalized, &st);
  if (err == kNoErr) {
    if (!st.directory) return kDirNFErr;
    *resolved = normalized;
    return kNoErr;
  }
  if (err != kFnfErr && err != kDirNFErr) return err;
  std::string current = "/";
  size_t at = 1;
  while (at < normalized.size()) {
    size_t slash = normalized.find('/', at);
    if (slash == std::string::npos) slash = normalized.size();
    std::string part = normalized.substr(at, slash - at);
    at = slash + 1;
    std::string macPart, native;
    bool found = false;
    if (!tbx::Utf8ToMacRoman(part, &macPart) || !IsGoodName(macPart)) {
      // Not expressible in Mac Roman: only the exact name can match.
      if (CurrentFileSystem().Stat(JoinPath(current, part), &st) != kNoErr) return kDirNFErr;
      native = part;
      found = true;
    } else if (FindInFolder(current, macPart, &native, &st, &found) != kNoErr) {
      return kDirNFErr;
    }
    if (!found || !st.directory) return kDirNFErr;
    current = JoinPath(current, native);
  }
  *resolved = current;
  return kNoErr;
}

// ---------------------------------------------------------------------------
// The folder map

constexpr int32_t kFirstAssignedFolder = 16;

struct FolderMap {
  std::vector<std::string> paths;  // paths[i] is folder kFirstAssignedFolder + i
  std::unordered_map<std::string, int32_t> ids;
};

FolderMap& Folders() {
  static FolderMap* map = new FolderMap;
  return *map;
}

int32_t FolderIdOf(const std::string& resolved) {
  if (resolved == "/") return kTbxRootFolder;
  FolderMap& map = Folders();
  auto it = map.ids.find(resolved);
  if (it != map.ids.end()) return it->second;
  int32_t id = kFirstAssignedFolder + int32_t(map.paths.size());
  map.paths.push_back(resolved);
  map.ids.emplace(resolved, id);
  return id;
}

OSErr FolderPath(int16_t volume, int32_t folder, std::string* path) {
  if (volume != kTbxVolume) return kNsvErr;
  if (folder == kTbxRootFolder) {
    path->assign(1, '/');
    return kNoErr;
  }
  const FolderMap& map = Folders();
  if (folder < kFirstAssignedFolder || size_t(folder - kFirstAssignedFolder) >= map.paths.size()) {
    return kDirNFErr;
  }
  *path = map.paths[size_t(folder - kFirstAssignedFolder)];
  return kNoErr;
}

// Where a file specification points.
struct Located {
  std::string directory;
  std::string native;  // the entry's own name when found, else the name as given
  std::string path;
  bool exists = false;
  FileStat stat;
};

OSErr Locate(const TbxFileSpec& fileSpec, Located* out) {
  OSErr err = FolderPath(fileSpec.volume, fileSpec.folder, &out->directory);
  if (err != kNoErr) return err;
  std::string name = NameOf(fileSpec.name);
  if (!IsGoodName(name)) return kBdNamErr;
  err = FindInFolder(out->directory, name, &out->native, &out->stat, &out->exists);
  if (err != kNoErr) return err;
  out->path = JoinPath(out->directory, out->native);
  return kNoErr;
}

// A file specification of the same folder with the native name in Mac Roman (the
// given one when the native name cannot be held in Mac Roman).
TbxFileSpec SpecNamed(const TbxFileSpec& fileSpec, const std::string& native) {
  TbxFileSpec out = fileSpec;
  std::string mac;
  if (tbx::Utf8ToMacRoman(native, &mac) && IsGoodName(mac)) {
    out.name[0] = uint8_t(mac.size());
    std::memcpy(out.name + 1, mac.data(), mac.size());
  }
  return out;
}

// ---------------------------------------------------------------------------
// Type and creator
//
// The extended attribute "user.qztools.finfo" holds 8 bytes: the type, then the
// creator, each a four-character code in big-endian order.  Without it (a file
// system that keeps no attributes, or a file written elsewhere) the codes come
// from the extension, compared without regard to case:
//   .QzB 'BAS5'  structure file      .QzS 'dax5'  data segment
//   .QzC 'BASY'  compiled structure  .QzA 'BASA'  pseudo custom file
//   .QzD 'dat5'  data file           .RSR 'rsrc'  resource file
//   .txt 'TEXT'                      anything else '????'
// and the creator is always '????'.

const char kFinfoAttribute[] = "user.qztools.finfo";
constexpr OSType kUnknownCode = TbxFourCC("????");

void TypeFromExtension(const std::string& native, OSType* type) {
  static const struct {
    const char* extension;
    OSType type;
  } kTable[] = {
      {".qzb", TbxFourCC("BAS5")}, {".qzc", TbxFourCC("BASY")}, {".qzd", TbxFourCC("dat5")},
      {".qzs", TbxFourCC("dax5")}, {".qza", TbxFourCC("BASA")}, {".rsr", TbxFourCC("rsrc")},
      {".txt", TbxFourCC("TEXT")},
  };
  *type = kUnknownCode;
  size_t dot = native.find_last_of('.');
  if (dot == std::string::npos) return;
  std::string extension = native.substr(dot);
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? char(c + 0x20) : c;
  for (const auto& entry : kTable) {
    if (extension == entry.extension) {
      *type = entry.type;
      return;
    }
  }
  // The program's own file types, as it handed them over.
  TbxFileTypeOfExtension(extension.substr(1), type);
}

std::string EncodeFinfo(OSType type, OSType creator) {
  std::string value(8, '\0');
  for (int i = 0; i < 4; ++i) {
    value[size_t(i)] = char(type >> (24 - 8 * i));
    value[size_t(4 + i)] = char(creator >> (24 - 8 * i));
  }
  return value;
}

OSType DecodeCode(const std::string& value, size_t at) {
  OSType code = 0;
  for (size_t i = 0; i < 4; ++i) code = (code << 8) | uint8_t(value[at + i]);
  return code;
}

// ---------------------------------------------------------------------------
// The reference table

// The length of a file as the layer knows it, shared by every reference to
// the file: asked of the backend once, then kept through the references' own
// writes and length changes, so that positioning and the length asked before
// reads cost no call to the system each time.  -1 while not known (asked at
// the next need): after a failed write or length change, and around a
// deferred fill, whose wrapped file changes length behind its writes.
struct KnownLength {
  int64_t bytes = -1;
};

struct OpenFile {
  std::unique_ptr<tbx::File> file;
  std::shared_ptr<KnownLength> length = std::make_shared<KnownLength>();
  FileId id;
  TbxFileSpec fileSpec;
  int8_t permission = 0;
  int64_t mark = 0;
  // The file itself when its fill is deferred (TbxFileDeferFill), else null.
  tbx::DeferredFillFile* deferred = nullptr;
  // The file itself while its writes are gathered (TbxFileGatherWrites),
  // else null; it wraps the deferred fill, when there is one.
  tbx::WriteGatherFile* gather = nullptr;
  bool writable() const { return (permission & kTbxWritePerm) != 0; }
};

struct FileTable {
  std::map<int16_t, OpenFile> refs;
  int16_t next = 1;
};

FileTable& Table() {
  static FileTable* table = new FileTable;
  return *table;
}

OpenFile* Find(int16_t ref) {
  auto it = Table().refs.find(ref);
  return it == Table().refs.end() ? nullptr : &it->second;
}

// The file's length: the one known, else (or with fresh) the backend's, kept
// unless the reference's fill is deferred (that file answers from memory).
OSErr LengthOf(OpenFile* open, int64_t* length, bool fresh = false) {
  if (!fresh && !open->deferred && open->length->bytes >= 0) {
    *length = open->length->bytes;
    return kNoErr;
  }
  const OSErr err = open->file->Size(length);
  open->length->bytes = err == kNoErr && !open->deferred ? *length : -1;
  return err;
}

void ForgetLength(OpenFile* open) { open->length->bytes = -1; }

bool IsOpen(const FileId& id) {
  for (const auto& [ref, open] : Table().refs) {
    if (open.id == id) return true;
  }
  return false;
}

// A free reference, or 0 when all 32767 are in use.
int16_t FreeRef() {
  FileTable& table = Table();
  if (table.refs.size() >= size_t(INT16_MAX)) return 0;
  for (;;) {
    int16_t ref = table.next;
    table.next = (ref == INT16_MAX) ? 1 : int16_t(ref + 1);
    if (table.refs.count(ref) == 0) return ref;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// File specifications

OSErr TbxMakeFileSpec(int16_t volume, int32_t folder, TbxConstPString name, TbxFileSpec* fileSpec) {
  if (name == nullptr || fileSpec == nullptr) return kParamErr;
  TbxFileSpec made;
  made.volume = volume;
  made.folder = folder;
  std::memcpy(made.name, name, size_t(name[0]) + 1);
  Located where;
  OSErr err = Locate(made, &where);
  if (err != kNoErr) return err;
  *fileSpec = where.exists ? SpecNamed(made, where.native) : made;
  return where.exists ? kNoErr : kFnfErr;
}

OSErr TbxFolderIdOfPath(const std::string& directory, int32_t* folder) {
  if (folder == nullptr || directory.empty()) return kParamErr;
  std::string normalized = tbx::NormalizePath(directory);
  if (normalized.empty()) return kDirNFErr;
  std::string resolved;
  OSErr err = ResolveDirectory(normalized, &resolved);
  if (err != kNoErr) return err;
  *folder = FolderIdOf(resolved);
  return kNoErr;
}

OSErr TbxPathToFileSpec(const std::string& path, TbxFileSpec* fileSpec) {
  if (fileSpec == nullptr || path.empty()) return kParamErr;
  std::string normalized = tbx::NormalizePath(path);
  if (normalized.empty()) return kDirNFErr;
  if (normalized == "/") return kBdNamErr;  // the root is no entry of a folder
  size_t slash = normalized.find_last_of('/');
  std::string mac;
  if (!tbx::Utf8ToMacRoman(normalized.substr(slash + 1), &mac) || !IsGoodName(mac)) {
    return kBdNamErr;
  }
  int32_t folder;
  OSErr err = TbxFolderIdOfPath(slash == 0 ? "/" : normalized.substr(0, slash), &folder);
  if (err != kNoErr) return err;
  TbxStr255 name;
  name[0] = uint8_t(mac.size());
  std::memcpy(name + 1, mac.data(), mac.size());
  return TbxMakeFileSpec(kTbxVolume, folder, name, fileSpec);
}

OSErr TbxFileSpecToPath(const TbxFileSpec& fileSpec, std::string* path) {
  if (path == nullptr) return kParamErr;
  Located where;
  OSErr err = Locate(fileSpec, &where);
  if (err != kNoErr) return err;
  *path = where.path;
  return kNoErr;
}

// ---------------------------------------------------------------------------
// Creation, deletion, renaming and information

// The script code has no meaning to this file system and is not kept.
OSErr TbxFileCreateSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                        int16_t /*script*/) {
  std::string directory;
  OSErr err = FolderPath(fileSpec.volume, fileSpec.folder, &directory);
  if (err != kNoErr) return err;
  std::string name = NameOf(fileSpec.name);
  if (!IsGoodName(name)) return kBdNamErr;
  // The exact name is created: an entry differing only in case is another file.
  std::string path = JoinPath(
      directory,
      tbx::MacRomanToUtf8(reinterpret_cast<const unsigned char*>(name.data()), name.size()));
  std::unique_ptr<tbx::File> file;
  err = CurrentFileSystem().Open(path, tbx::OpenMode::kCreateNew, &file);
  if (err == kFnfErr) return kDirNFErr;  // the folder itself is gone
  if (err != kNoErr) return err;
  // Leave nothing half made, a memory failure included.
  try {
    err = file->Close();
    bool stored;
    if (err == kNoErr) {
      err = CurrentFileSystem().SetAttribute(path, kFinfoAttribute, EncodeFinfo(type, creator),
                                             &stored);
    }
  } catch (...) {
    CurrentFileSystem().Remove(path);
    throw;
  }
  if (err != kNoErr) CurrentFileSystem().Remove(path);
  return err;
}

OSErr TbxFileDelete(const TbxFileSpec& fileSpec) {
  Located where;
  OSErr err = Locate(fileSpec, &where);
  if (err != kNoErr) return err;
  if (!where.exists) return kFnfErr;
  if (IsOpen(where.stat.id)) return kFBsyErr;
  return CurrentFileSystem().Remove(where.path);
}

OSErr TbxFileRenameReplace(const TbxFileSpec& from, const TbxFileSpec& to) {
  Located source, target;
  OSErr err = Locate(from, &source);
  if (err != kNoErr) return err;
  if (!source.exists) return kFnfErr;
  err = Locate(to, &target);
  if (err != kNoErr) return err;
  if (target.exists) {
    if (target.stat.id == source.stat.id) return kNoErr;  // one file by two names
    // Replacing a file that is open would leave its reference on an unlinked file
    // whose later writes vanish.
    if (IsOpen(target.stat.id)) return kFBsyErr;
  }
  // Made before the rename, so that nothing can fail once it is done.
  const TbxFileSpec moved = SpecNamed(to, target.native);
  err = CurrentFileSystem().Rename(source.path, target.path);
  if (err != kNoErr) return err;
  // References to the moved file now go by its new name.
  for (auto& [ref, open] : Table().refs) {
    if (open.id == source.stat.id) open.fileSpec = moved;
  }
  return kNoErr;
}

OSErr TbxFileGetInfo(const TbxFileSpec& fileSpec, OSType* type, OSType* creator) {
  Located where;
  OSErr err = Locate(fileSpec, &where);
  if (err != kNoErr) return err;
  if (!where.exists) return kFnfErr;
  std::string value;
  bool present;
  err = CurrentFileSystem().GetAttribute(where.path, kFinfoAttribute, &value, &present);
  if (err != kNoErr) return err;
  OSType foundType, foundCreator;
  if (present && value.size() == 8) {
    foundType = DecodeCode(value, 0);
    foundCreator = DecodeCode(value, 4);
  } else {  // absent, or not ours: fall back on the extension
    TypeFromExtension(where.native, &foundType);
    foundCreator = kUnknownCode;
  }
  if (type != nullptr) *type = foundType;
  if (creator != nullptr) *creator = foundCreator;
  return kNoErr;
}

OSErr TbxFileCopyPermissions(const TbxFileSpec& model, const TbxFileSpec& file) {
  Located from, to;
  OSErr err = Locate(model, &from);
  if (err == kNoErr && !from.exists) err = kFnfErr;
  if (err == kNoErr) err = Locate(file, &to);
  if (err == kNoErr && !to.exists) err = kFnfErr;
  if (err != kNoErr) return err;
  return CurrentFileSystem().SetPermissions(to.path, from.stat.permissions);
}

// On a file system without attributes nothing is kept and GetInfo goes on
// answering from the extension.
OSErr TbxFileSetInfo(const TbxFileSpec& fileSpec, OSType type, OSType creator) {
  Located where;
  OSErr err = Locate(fileSpec, &where);
  if (err != kNoErr) return err;
  if (!where.exists) return kFnfErr;
  bool stored;
  return CurrentFileSystem().SetAttribute(where.path, kFinfoAttribute, EncodeFinfo(type, creator),
                                          &stored);
}

// ---------------------------------------------------------------------------
// Open files

// Write permission alone (2) also allows reading: the layer has no code for a
// refused read.
OSErr TbxFileOpenSpec(const TbxFileSpec& fileSpec, int8_t permission, int16_t* ref) {
  if (ref == nullptr) return kParamErr;
  if (permission != kTbxReadPerm && permission != kTbxWritePerm &&
      permission != kTbxReadWritePerm) {
    return kParamErr;
  }
  Located where;
  OSErr err = Locate(fileSpec, &where);
  if (err != kNoErr) return err;
  if (!where.exists) return kFnfErr;
  int16_t newRef = FreeRef();
  if (newRef == 0) return kTmfoErr;
  OpenFile open;
  open.permission = permission;
  open.fileSpec = SpecNamed(fileSpec, where.native);
  err = CurrentFileSystem().Open(
      where.path, open.writable() ? tbx::OpenMode::kReadWrite : tbx::OpenMode::kRead, &open.file);
  if (err != kNoErr) return err;
  FileStat st;
  err = open.file->Stat(&st);
  if (err != kNoErr) return err;
  open.id = st.id;
  if (open.writable()) {
    for (const auto& [other, existing] : Table().refs) {
      if (existing.id == open.id && existing.writable()) return kOpWrErr;
    }
  }
  for (const auto& [other, existing] : Table().refs) {
    if (existing.id == open.id) {
      open.length = existing.length;
      break;
    }
  }
  open.length->bytes = st.size;
  Table().refs.emplace(newRef, std::move(open));
  *ref = newRef;
  return kNoErr;
}

OSErr TbxFileRead(int16_t ref, int32_t* count, void* buffer) {
  if (count == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (*count < 0 || (*count > 0 && buffer == nullptr)) return kParamErr;
  size_t moved = 0;
  OSErr err = open->file->ReadAt(open->mark, buffer, size_t(*count), &moved);
  open->mark += int64_t(moved);
  if (err == kNoErr && moved < size_t(*count)) err = kEofErr;
  *count = int32_t(moved);
  return err;
}

OSErr TbxFileWrite(int16_t ref, int32_t* count, const void* buffer) {
  if (count == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->writable()) return kWrPermErr;
  if (*count < 0 || (*count > 0 && buffer == nullptr)) return kParamErr;
  size_t moved = 0;
  OSErr err = open->file->WriteAt(open->mark, buffer, size_t(*count), &moved);
  open->mark += int64_t(moved);
  *count = int32_t(moved);
  if (err != kNoErr || open->deferred) {
    ForgetLength(open);
  } else if (open->length->bytes >= 0) {
    open->length->bytes = std::max(open->length->bytes, open->mark);
  }
  return err;
}

OSErr TbxFileSetPos(int16_t ref, int16_t mode, int64_t offset) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (mode != kTbxFromStart && mode != kTbxFromEnd && mode != kTbxFromMark) return kParamErr;
  // From the end, and before a position past the end is refused, the length
  // is asked again: another program may have lengthened the file.
  int64_t length;
  OSErr err = LengthOf(open, &length, mode == kTbxFromEnd);
  if (err != kNoErr) return err;
  int64_t base = mode == kTbxFromStart ? 0 : mode == kTbxFromEnd ? length : open->mark;
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) {
    target = offset < 0 ? INT64_MIN : INT64_MAX;
  }
  if (target < 0) return kPosErr;  // the mark stays
  if (target > length && mode != kTbxFromEnd) {
    if ((err = LengthOf(open, &length, true)) != kNoErr) return err;
  }
  if (target > length) {
    open->mark = length;
    return kEofErr;
  }
  open->mark = target;
  return kNoErr;
}

OSErr TbxFileGetPos(int16_t ref, int64_t* position) {
  if (position == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  *position = open->mark;
  return kNoErr;
}

OSErr TbxFileGetLength(int16_t ref, int64_t* length) {
  if (length == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  return LengthOf(open, length, true);
}

OSErr TbxFileKnownLength(int16_t ref, int64_t* length) {
  if (length == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  return LengthOf(open, length);
}

OSErr TbxFileSetLength(int16_t ref, int64_t length) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->writable()) return kWrPermErr;
  if (length < 0) return kParamErr;
  OSErr err = open->file->Truncate(length);
  if (err != kNoErr || open->deferred) ForgetLength(open);
  if (err != kNoErr) return err;
  if (!open->deferred) open->length->bytes = length;
  // Every reference to the file keeps its mark within the new end.
  for (auto& [other, each] : Table().refs) {
    if (each.id == open->id) each.mark = std::min(each.mark, length);
  }
  return kNoErr;
}

OSErr TbxFileFlush(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (open->deferred) ForgetLength(open);  // the pending fill goes to the file
  return open->file->Sync();
}

namespace tbx {

File* FileOfReference(int16_t ref) {
  OpenFile* open = Find(ref);
  return open ? open->file.get() : nullptr;
}

}  // namespace tbx

void TbxFileAdviseSequential(int16_t ref) {
  if (OpenFile* open = Find(ref)) open->file->AdviseSequential();
}

void TbxFileStartWriting(int16_t ref, int64_t offset, int64_t length) {
  if (OpenFile* open = Find(ref); open != nullptr && open->writable())
    open->file->StartWriting(offset, length);
}

// The reference goes away even when the backend reports an error on closing.
OSErr TbxFileClose(int16_t ref) {
  auto it = Table().refs.find(ref);
  if (it == Table().refs.end()) return kRfNumErr;
  if (it->second.deferred) ForgetLength(&it->second);  // the close writes the pending fill
  std::unique_ptr<tbx::File> file = std::move(it->second.file);
  Table().refs.erase(it);
  return file->Close();
}

namespace {

// Writes what the reference gathered and stops gathering.
OSErr EndGathering(OpenFile* open) {
  if (!open->gather) return kNoErr;
  if (OSErr err = open->gather->WriteGathered(); err != kNoErr) return err;
  open->file = open->gather->Release();
  open->gather = nullptr;
  return kNoErr;
}

}  // namespace

OSErr TbxFileGatherWrites(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->writable()) return kWrPermErr;
  if (open->gather) return kNoErr;
  auto gather = std::make_unique<tbx::WriteGatherFile>(std::move(open->file));
  open->gather = gather.get();
  open->file = std::move(gather);
  return kNoErr;
}

OSErr TbxFileEndGatherWrites(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  return EndGathering(open);
}

OSErr TbxFileDeferFill(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->writable()) return kWrPermErr;
  if (open->deferred) return kNoErr;
  // The deferral goes beneath any gathering: end it first.
  if (OSErr err = EndGathering(open); err != kNoErr) return err;
  int64_t size = 0;
  if (OSErr err = open->file->Size(&size); err != kNoErr) return err;
  auto deferred = std::make_unique<tbx::DeferredFillFile>(std::move(open->file), size);
  ForgetLength(open);
  open->deferred = deferred.get();
  open->file = std::move(deferred);
  return kNoErr;
}

OSErr TbxFileEndDeferredFill(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->deferred) return kNoErr;
  ForgetLength(open);
  if (OSErr err = EndGathering(open); err != kNoErr) return err;
  if (OSErr err = open->deferred->WritePending(); err != kNoErr) return err;
  open->file = open->deferred->Release();
  open->deferred = nullptr;
  return kNoErr;
}

bool TbxFileFillDeferred(int16_t ref) {
  const OpenFile* open = Find(ref);
  return open != nullptr && open->deferred != nullptr;
}

OSErr TbxFileExtendDeferred(int16_t ref, int64_t length, uint8_t fill) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  if (!open->deferred) return kParamErr;
  ForgetLength(open);
  return open->deferred->Extend(length, fill);
}

OSErr TbxFileLock(int16_t ref) {
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  return open->file->Lock(open->writable());
}

OSErr TbxFileRefToSpec(int16_t ref, TbxFileSpec* fileSpec) {
  if (fileSpec == nullptr) return kParamErr;
  OpenFile* open = Find(ref);
  if (open == nullptr) return kRfNumErr;
  *fileSpec = open->fileSpec;
  return kNoErr;
}

// Volume 0, the default volume of old callers, is the one volume too.  Every
// writable file is flushed even after a failure; the first code is returned.
OSErr TbxFlushVolume(int16_t volume) {
  if (volume != kTbxVolume && volume != 0) return kNsvErr;
  OSErr first = kNoErr;
  for (auto& [ref, open] : Table().refs) {
    if (!open.writable()) continue;
    if (open.deferred) ForgetLength(&open);
    OSErr err = open.file->Sync();
    if (first == kNoErr) first = err;
  }
  return first;
}

namespace tbx {

std::string ProgramPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Splits on '/' and resolves "." and ".." without touching the disk; the result
// is absolute, without a trailing slash ("/" for the root).
std::string NormalizePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    std::vector<char> cwd(4096);
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) return {};
      cwd.resize(cwd.size() * 2);
    }
    full = std::string(cwd.data()) + "/" + full;
  }
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= full.size()) {
    size_t slash = full.find('/', at);
    if (slash == std::string::npos) slash = full.size();
    std::string part = full.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

void CloseAllFiles() {
  std::map<int16_t, OpenFile> refs = std::move(Table().refs);
  Table().refs.clear();
  for (auto& [ref, open] : refs) open.file->Close();
}

}  // namespace tbx
