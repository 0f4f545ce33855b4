// VFolder: construction, the full path, the parent, creation and removal, and
// the creation of a chain of folders.
#include "kernel/files/vfolder.h"

#include <new>
#include <string>
#include <vector>

#include "kernel/files/vpath_native.h"
#include "kernel/files/vpath_text.h"

VFolder::VFolder() = default;

VFolder::VFolder(const char* path, int32_t encoding) : VPath(path, encoding) { EndWithSeparator(); }

VFolder::VFolder(const VValue& path) : VPath(path) { EndWithSeparator(); }

VFolder::VFolder(const VPath& parent, const VValue& name) : VPath(parent, name) {
  EndWithSeparator();
}

VFolder::VFolder(VSpecialFolderKind kind) {
  win_.SetSpecialFolder(kind);
  VText full;
  GetPath(&full);
  SetPathUnitsFromNative(vpath::UnitsOf(full));
}

VFolder::~VFolder() = default;

void VFolder::EndWithSeparator() {
  std::u16string units = PathUnits();
  if (units.empty() || vpath::IsSeparator(units.back())) return;
  units.push_back(u'/');
  vpath::SetUnits(&pathText_, units);
}

void VFolder::SetPathUnitsFromNative(std::u16string_view units) {
  SetPathUnits(units);
  EndWithSeparator();
  status_ = kPathUnresolved;
}

void VFolder::SetPath(const VValue& path) {
  VText text;
  path.GetString(&text);
  SetPathUnitsFromNative(vpath::UnitsOf(text));
}

void VFolder::GetName(VString* out) const { ExtractName(pathText_, out, false, true); }

void VFolder::GetPath(VString* out) const {
  std::u16string units = PathUnits();
  if (units.empty()) {
    vpath::SetUnits(out, units);
    return;
  }
  const std::string full = vpath::AbsoluteNormalized(vpath::Utf8Of(units));
  if (!full.empty()) {
    units = vpath::UnitsFromUtf8(full);
  } else if (units.size() > 1) {
    units.pop_back();  // no current directory to resolve against: the text itself
  }
  vpath::SetUnits(out, units);
}

VFolder* VFolder::GetParentFolder() const {
  std::u16string units = PathUnits();
  if (!units.empty() && vpath::IsSeparator(units.back())) units.pop_back();
  size_t at = units.size();
  while (at > 0 && !vpath::IsSeparator(units[at - 1])) --at;
  if (at == 0 || units.empty()) return nullptr;  // the root, or one relative component
  units.resize(at - 1);
  if (units.empty()) units = u"/";
  VText text;
  vpath::SetUnits(&text, units);
  return new (std::nothrow) VFolder(text);
}

int16_t VFolder::Create(bool replace) {
  if (Exists()) {
    if (!replace) return kFileErrExists;
    const int16_t err = Remove();
    if (err != kFileErrNone) return err;
  }
  if (Exists()) return kFileErrNone;
  const std::string native = GetNativePath();
  if (native.empty() || tbx::CurrentFileSystem().MakeDirectory(native) != kNoErr) {
    return kFileErrFolderNotCreated;
  }
  status_ = kPathExists;
  return kFileErrNone;
}

int16_t VFolder_Win::Remove() {
  if (!owner_->Exists()) return kFileErrNotFound;
  const std::string native = owner_->GetNativePath();
  std::vector<std::string> names;
  if (tbx::CurrentFileSystem().ListDirectory(native, &names) != kNoErr || !names.empty()) {
    return kFileErrFolderNotEmpty;
  }
  if (tbx::CurrentFileSystem().Remove(native) != kNoErr) return kFileErrNotDeleted;
  owner_->status_ = kPathUnresolved;
  return kFileErrNone;
}

VFolder* NewVFolder(const VPath& parent, const VValue& name) {
  return new (std::nothrow) VFolder(parent, name);
}

VFolder* CreateFolderPath(const VValue& path) {
  VText text;
  path.GetString(&text);
  std::u16string units = vpath::ToPathForm(vpath::UnitsOf(text));
  if (units.empty()) return nullptr;
  if (units.back() != u'/') units.push_back(u'/');

  // Separators whose prefix is a folder to make.  Server and share of a
  // //server/share/ path are never made; neither is the root.
  size_t first = 0;
  if (units.size() >= 2 && units[0] == u'/' && units[1] == u'/') {
    int seen = 0;
    for (first = 0; first < units.size() && seen < 4; ++first) {
      if (units[first] == u'/') ++seen;
    }
  }
  std::string createdLast;
  bool failed = false;
  for (size_t at = first; at < units.size() && !failed; ++at) {
    if (units[at] != u'/' || at == 0) continue;
    VText prefix;
    vpath::SetUnits(&prefix, units.substr(0, at));
    VFolder folder(prefix);
    if (folder.IsOtherKind()) {
      failed = true;  // a file of that name: 217
    } else if (!folder.Exists()) {
      if (folder.Create(false) == kFileErrNone) {
        createdLast = folder.GetNativePath();
      } else {
        failed = true;
      }
    }
  }
  if (failed) {
    if (!createdLast.empty()) tbx::CurrentFileSystem().Remove(createdLast);
    return nullptr;
  }
  vpath::SetUnits(&text, units);
  return new (std::nothrow) VFolder(text);
}
