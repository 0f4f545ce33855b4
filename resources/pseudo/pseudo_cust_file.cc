// The companion custom file of a structure file.
#include <cstring>

#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"

namespace {

constexpr unsigned char kCompanionExtension[] = {'Q', 'z', 'A'};

}  // namespace

bool PseudoCompanionName(TbxConstPString name, TbxPString out) {
  const int32_t length = name[0];
  int32_t dot = 0;  // 1-based position of the last '.', 0 for none
  for (int32_t i = length; i >= 1; --i) {
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  // With a '.', the part after it is replaced; without one, ".QzA" is added,
  // so that two structures without extensions never share a companion.
  const int32_t keep = dot != 0 ? dot : length;
  const int32_t total = keep + (dot != 0 ? 0 : 1) + 3;
  if (total > 255) return false;
  unsigned char result[256];
  std::memcpy(result + 1, name + 1, size_t(keep));
  int32_t at = keep + 1;
  if (dot == 0) result[at++] = '.';
  std::memcpy(result + at, kCompanionExtension, 3);
  result[0] = uint8_t(total);
  std::memcpy(out, result, size_t(total) + 1);
  return true;
}

CPseudoCustResFile::CPseudoCustResFile(const TbxFileSpec& fileSpec, OSType creator)
    : CPseudoResFile(fileSpec, false), creator_(creator) {
  setOwner(kPseudoOwnerCompanion);
}

bool CPseudoCustResFile::IsOpenFile() { return IsOpen(); }

bool CPseudoCustResFile::IsHidden(TbxHandle h) {
  int16_t t = 0, e = 0;
  if (!IsOpen() || !FindHandle(h, &t, &e)) return false;
  return (map_.EntryAt(t, e).attributes & kPseudoAttrHidden) != 0;
}

bool CPseudoCustResFile::EnsureCreated() {
  if (IsOpen()) return true;
  const bool made = CreateFile(creator_, kPseudoCompanionFileType);
  // Never searched through the chain; found by reference and by handle.
  if (CPseudoResManager* m = CPseudoResManager::Get()) m->LeaveChain(this);
  if (made) ResErrorCode = kNoErr;
  return made;
}

bool CPseudoCustResFile::PrepareAccess(bool forWriting) {
  if (IsOpen()) return true;
  if (!forWriting) {
    ResErrorCode = kPseudoErrNotFound;  // nothing to read from a file not yet made
    return false;
  }
  return EnsureCreated();
}

void CPseudoResFile::ForgetCompanion(const CPseudoResFile* file) {
  if (companion_ != nullptr && static_cast<const CPseudoResFile*>(companion_) == file) {
    companion_ = nullptr;
  }
}

CPseudoCustResFile* CPseudoResFile::GetCustResFile(OSType, OSType creator) {
  if (companion_ != nullptr) {
    ResErrorCode = kNoErr;
    return companion_;
  }
  TbxFileSpec fileSpec = spec_;
  if (!PseudoCompanionName(spec_.name, fileSpec.name)) {
    ResErrorCode = kBdNamErr;  // a name too long for the companion's
    return nullptr;
  }
  CPseudoResManager* m = CPseudoResManager::Get();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return nullptr;
  }
  CPseudoCustResFile* companion = m->NewCompanion(fileSpec, creator);
  if (companion->Open(true)) m->LeaveChain(companion);
  // A companion that does not exist yet is made when first written to.
  ResErrorCode = kNoErr;
  companion_ = companion;
  return companion;
}
