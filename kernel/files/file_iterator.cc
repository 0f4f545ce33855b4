#include "kernel/files/file_iterator.h"

#include <algorithm>
#include <new>

#include "kernel/files/vfile.h"
#include "kernel/files/vfile_types.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_native.h"

// ----- VFileIterator_Root -----

VFileIterator_Root::VFileIterator_Root(int32_t options, const std::vector<OSType>* types)
    : folders_((options & kIterFolders) != 0),
      files_((options & kIterFiles) != 0),
      hidden_((options & kIterHidden) != 0),
      resolveShortcuts_((options & kIterResolveShortcuts) != 0),
      reserved_((options & kIterReserved) != 0) {
  VFileIterator_Root::SetFilter(types);
}

VFileIterator_Root::~VFileIterator_Root() = default;

void VFileIterator_Root::SetList(VListOf<VPath*>*) {}
VPath* VFileIterator_Root::FindItem(VPath* const&) { return nullptr; }
void VFileIterator_Root::SetPosition(int32_t) {}

void VFileIterator_Root::SetFilter(const std::vector<OSType>* types) {
  hasFilter_ = types != nullptr;
  types_ = types != nullptr ? *types : std::vector<OSType>();
}

bool VFileIterator_Root::AcceptsType(OSType type) const {
  if (!hasFilter_ || types_.empty()) return true;
  for (OSType listed : types_) {
    if (listed == type || listed == kAnyFileType) return true;
  }
  return false;
}

// ----- VFileIterator -----

VFileIterator::VFileIterator(const VFolder* folder, int32_t options,
                             const std::vector<OSType>* types)
    : VFileIterator_Root(options, types) {
  if (folder != nullptr) folderText_ = vpath::UnitsOf(folder->GetPathText());
}

VFileIterator::~VFileIterator() = default;

bool VFileIterator::StartSearch() {
  names_.clear();
  if (folderText_.empty()) return false;
  vpath::NativeEntry folder;
  if (!vpath::ResolveNative(vpath::Utf8Of(folderText_), &folder) || !folder.stat.directory) {
    return false;
  }
  if (tbx::CurrentFileSystem().ListDirectory(folder.path, &names_) != kNoErr) return false;
  std::sort(names_.begin(), names_.end());
  folderNative_ = folder.path;
  return true;
}

namespace {

// The type of a file for the filter: the one stored with it, else the one the
// type table gives for its extension.
OSType EntryType(const std::string& native, const std::u16string& name) {
  OSType type = kAnyFileType;
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(native, &fileSpec) != kNoErr ||
      TbxFileGetInfo(fileSpec, &type, nullptr) != kNoErr) {
    type = kAnyFileType;
  }
  if (type != kAnyFileType) return type;
  VText text;
  vpath::SetUnits(&text, name);
  const OSType byExtension = vfile_types::TypeForName(text);
  return byExtension != 0 ? byExtension : kAnyFileType;
}

}  // namespace

VPath* VFileIterator::MakeEntry(const std::string& name) {
  if (name.empty() || name[0] == '.') return nullptr;
  const std::string native = folderNative_ == "/" ? "/" + name : folderNative_ + "/" + name;
  tbx::FileStat stat;
  if (tbx::CurrentFileSystem().Stat(native, &stat) != kNoErr) return nullptr;
  const std::u16string units = vpath::UnitsFromUtf8(name);
  VText path;
  vpath::SetUnits(&path, folderText_ + units);
  if (stat.directory) {
    if (!folders_) return nullptr;
    lastWasFolder_ = true;
    return new (std::nothrow) VFolder(path);
  }
  if (!stat.regular || !files_) return nullptr;
  auto* file = new (std::nothrow) VFile(path, 0, 0, 0);
  if (file == nullptr) return nullptr;
  VPath* entry = file;
  if (resolveShortcuts_ && file->IsShortcut()) {
    entry = file->GetShortcutTarget();
    delete file;
    if (entry == nullptr) return nullptr;  // a shortcut to nothing is passed over
  }
  if (!entry->IsFolder() && hasFilter_ && !AcceptsType(EntryType(entry->GetNativePath(), units))) {
    delete entry;
    return nullptr;
  }
  lastWasFolder_ = entry->IsFolder();
  return entry;
}

VPath* VFileIterator::Next() {
  if (state_ < 0) return nullptr;
  if (state_ == 0 && !StartSearch()) {
    state_ = -1;
    return nullptr;
  }
  while (size_t(state_) < names_.size()) {
    const std::string name = names_[size_t(state_)];
    ++state_;
    VPath* entry = MakeEntry(name);
    if (entry != nullptr) {
      ++count_;
      return entry;
    }
  }
  state_ = -1;
  names_.clear();
  return nullptr;
}

VPath* VFileIterator::First() {
  state_ = 0;
  count_ = 0;
  lastWasFolder_ = false;
  return Next();
}

int32_t VFileIterator::GetPosition() const { return state_ > 0 ? count_ : 0; }
