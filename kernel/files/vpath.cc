// VPath: the status, the path and extension texts, and the operations that
// files and folders share.
#include "kernel/files/vpath.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "kernel/files/file_iterator.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_native.h"
#include "kernel/files/vpath_text.h"
#include "kernel/intl/intl_mgr.h"

namespace {

// The last item RevealInExplorer showed, as UTF-8 (this system has no file
// manager window to show it in).
std::string& RevealedPath() {
  static std::string* path = new std::string;
  return *path;
}

// The '.' and up to four characters of an extension code (first character in
// the high byte, stopping at a zero byte), as UTF-16.
std::u16string ExtensionCodeUnits(uint32_t code) {
  std::u16string out;
  const VIntlMgr* intl = GetGlobalIntlMgr();
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = uint8_t(code >> (24 - 8 * i));
    if (c == 0) break;
    if (out.empty()) out.push_back(u'.');
    out.push_back(char16_t(intl->TranslateChar(c)));
  }
  return out;
}

}  // namespace

VPath::VPath() = default;

VPath::VPath(const char* text, int32_t encoding) {
  if (text == nullptr) return;
  VText given;
  if (encoding == kEncodingUtf8) {
    given.FromBlock(text, 0, int32_t(std::strlen(text)), kEncodingUtf8);
  } else {
    given.FromCString(text, encoding == kEncodingMacRoman ? kEncodingMacRoman : kEncodingAnsi);
  }
  SetPathText(given);
}

VPath::VPath(const VPath& parent, const VValue& name) {
  VText nameText;
  name.GetString(&nameText);
  SetPathUnits(parent.PathUnits() + vpath::UnitsOf(nameText));
}

VPath::VPath(const VValue& path) {
  VText given;
  path.GetString(&given);
  SetPathText(given);
}

VPath::~VPath() = default;

void VPath::SetPathText(const VString& text) { SetPathUnits(vpath::UnitsOf(text)); }

void VPath::SetPathUnits(std::u16string_view units) {
  vpath::SetUnits(&pathText_, vpath::ToPathForm(units));
}

std::u16string VPath::PathUnits() const { return vpath::UnitsOf(pathText_); }

uint32_t VPath::RegisteredExtension() const { return 0; }

std::u16string VPath::DiskUnits() const {
  if (IsFolder()) return PathUnits();
  VText full;
  GetPath(&full);
  return vpath::UnitsOf(full);
}

std::string VPath::GetNativePath() const {
  vpath::NativeEntry entry;
  vpath::ResolveNative(vpath::Utf8Of(DiskUnits()), &entry);
  return entry.path;
}

// ----- Virtual operations -----

bool VPath::Exists() {
  if (status_ != kPathUnresolved) return status_ > kPathOtherKind;
  vpath::NativeEntry entry;
  if (!vpath::ResolveNative(vpath::Utf8Of(DiskUnits()), &entry)) {
    status_ = kPathMissing;
  } else {
    status_ = entry.stat.directory == IsFolder() ? kPathExists : kPathOtherKind;
  }
  return status_ > kPathOtherKind;
}

bool VPath::IsOtherKind() {
  Exists();
  return status_ == kPathOtherKind;
}

void VPath::GetName(VString* out) const { GetNameFromPath(pathText_, out); }

void VPath::GetPath(VString* out) const {
  VText extension;
  GetExtension(&extension);
  vpath::SetUnits(out, PathUnits() + vpath::UnitsOf(extension));
}

VFolder* VPath::GetParentFolder() const { return nullptr; }

bool VPath::AcceptsAnyType() const { return false; }

int32_t VPath::GrantFullAccess() { return Exists() ? 0 : -1; }

bool VPath::HasAccess() {
  if (!Exists()) return false;
  const std::string native = GetNativePath();
  return !native.empty() && ::access(native.c_str(), W_OK) == 0;
}

// ----- Non-virtual operations -----

VPathStatus VPath::GetStatus() {
  if (status_ == kPathUnresolved) Exists();
  return VPathStatus(status_);
}

void VPath::GetExtension(VString* out) const {
  std::u16string units;
  if (!IsFolder()) {
    if (extension_ && extension_->GetLength() > 0) {
      units = u"." + vpath::UnitsOf(*extension_);
    } else {
      units = ExtensionCodeUnits(RegisteredExtension());
    }
  }
  vpath::SetUnits(out, units);
}

void VPath::GetNameAndExtension(VString* out) const {
  VText name, extension;
  GetName(&name);
  GetExtension(&extension);
  vpath::SetUnits(out, vpath::UnitsOf(name) + vpath::UnitsOf(extension));
}

void VPath::GetFullPathCString(char* buffer, int32_t size, int32_t encoding) const {
  if (buffer == nullptr || size < 1) return;
  if (encoding != kEncodingMacRoman && encoding != kEncodingUtf8) encoding = kEncodingAnsi;
  VText text;
  const bool ownExtension = !IsFolder() && extension_ && extension_->GetLength() > 0;
  if (IsFolder()) {
    GetPath(&text);
  } else {
    std::u16string units = PathUnits();
    if (ownExtension) units += u"." + vpath::UnitsOf(*extension_);
    vpath::SetUnits(&text, units);
  }
  int32_t used = text.ToBlock(buffer, size - 1, encoding);
  if (!IsFolder() && !ownExtension && size - used >= 5) {
    VText extension;
    vpath::SetUnits(&extension, ExtensionCodeUnits(RegisteredExtension()));
    used += extension.ToBlock(buffer + used, size - 1 - used, encoding);
  }
  buffer[used] = '\0';
}

// The path text is scanned from its end back to the last '.' or separator.  A
// '.' that begins the name, or ends the text, separates no extension.
void VPath::SplitExtension() {
  const bool anyType = AcceptsAnyType();
  if (anyType && !extension_) extension_.reset(new (std::nothrow) VText);
  if (extension_) vpath::SetUnits(extension_.get(), u"");
  std::u16string units = PathUnits();
  size_t dot = std::u16string::npos;
  for (size_t i = units.size(); i > 0; --i) {
    if (vpath::IsSeparator(units[i - 1])) break;
    if (units[i - 1] == u'.') {
      dot = i - 1;
      break;
    }
  }
  if (dot == std::u16string::npos || dot + 1 == units.size()) return;
  if (dot == 0 || vpath::IsSeparator(units[dot - 1])) return;
  const std::u16string extension = units.substr(dot + 1);
  if (!anyType && RegisteredExtension() != 0) {
    // The registered extension stands in for the path's own.
  } else {
    if (!extension_) extension_.reset(new (std::nothrow) VText);
    if (!extension_) return;  // no memory: the path text stays whole
    vpath::SetUnits(extension_.get(), extension);
  }
  units.resize(dot);
  vpath::SetUnits(&pathText_, units);
}

bool VPath::RevealInExplorer(bool folder) {
  if (!Exists()) return false;
  if (folder && IsFolder()) {
    VFileIterator entries(static_cast<VFolder*>(this),
                          kIterFolders | kIterFiles | kIterHidden | kIterResolveShortcuts, nullptr);
    VPath* first = entries.First();
    if (first != nullptr) {
      first->RevealInExplorer(false);
      delete first;
    } else {
      RevealedPath() = vpath::Utf8Of(DiskUnits());
    }
    return true;
  }
  VText full;
  GetPath(&full);
  RevealedPath() = vpath::Utf8Of(vpath::UnitsOf(full));
  return false;
}

void LastRevealedPath(VString* out) { vpath::SetUnits(out, vpath::UnitsFromUtf8(RevealedPath())); }
