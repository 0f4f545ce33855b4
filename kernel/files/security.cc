// Security identifiers, access control lists, security descriptors, and the
// two path operations (layouts and POSIX meaning in security.h).
#include "kernel/files/security.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <new>

#include "kernel/system/vsystem_version.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

constexpr uint8_t kSidRevision = 1;
constexpr int32_t kSidMaxSubAuthorities = 15;
constexpr uint8_t kAclRevisionDs = 4;
constexpr int32_t kAclHeaderBytes = 8;
constexpr int32_t kAceHeaderBytes = 8;  // type, flags, size, access mask
constexpr uint8_t kAceAllowed = 0;
constexpr uint8_t kAceDenied = 1;
constexpr int32_t kUserNameMax = 256;

// Identifier authorities and sub-authorities of the SIDs this system makes.
constexpr uint64_t kNullAuthority = 0;
constexpr uint64_t kWorldAuthority = 1;
constexpr uint64_t kCreatorAuthority = 3;
constexpr uint64_t kNtAuthority = 5;
constexpr uint64_t kUnixAuthority = 22;  // S-1-22-1-uid: user accounts by uid
constexpr uint32_t kBuiltinDomain = 32;
constexpr uint32_t kBuiltinUsers = 545;
constexpr uint32_t kBuiltinGuests = 546;
constexpr uint32_t kUnixUsers = 1;

VSid* NewSid(uint64_t authority, const uint32_t* subAuthorities, int32_t count) {
  auto* sid = static_cast<VSid*>(TbxPtrNew(8 + 4 * count));
  if (!sid) return nullptr;
  sid[0] = kSidRevision;
  sid[1] = uint8_t(count);
  for (int32_t i = 0; i < 6; ++i) sid[2 + i] = uint8_t(authority >> (8 * (5 - i)));
  for (int32_t i = 0; i < count; ++i) TbxStoreLE32(sid + 8 + 4 * i, subAuthorities[i]);
  return sid;
}

uint64_t AuthorityOf(const VSid* sid) {
  uint64_t authority = 0;
  for (int32_t i = 0; i < 6; ++i) authority = (authority << 8) | sid[2 + i];
  return authority;
}

// The version rule of "grant full access": on a system whose minor version
// is not 0 the work is done only when the themes service is there.  This
// platform has no themes service.
bool VersionRuleSkipsGrant() {
  constexpr bool kThemesAvailable = false;
  return GetPlatformVersionReport().minor != 0 && !kThemesAvailable;
}

}  // namespace

// ----- SIDs -------------------------------------------------------------------

VSid* MakeWellKnownSid(int16_t kind) {
  switch (kind) {
    case 1: {
      const uint32_t sub[] = {0};
      return NewSid(kWorldAuthority, sub, 1);
    }
    case 2: {
      const uint32_t sub[] = {kBuiltinDomain, kBuiltinUsers};
      return NewSid(kNtAuthority, sub, 2);
    }
    case 3: {
      const uint32_t sub[] = {0};
      return NewSid(kCreatorAuthority, sub, 1);
    }
    case 4: {
      const uint32_t sub[] = {1};
      return NewSid(kCreatorAuthority, sub, 1);
    }
    case 28: {
      const uint32_t sub[] = {kBuiltinDomain, kBuiltinGuests};
      return NewSid(kNtAuthority, sub, 2);
    }
    default: {
      const uint32_t sub[] = {0};
      return NewSid(kNullAuthority, sub, 1);
    }
  }
}

VSid* MakeUserSid(uid_t uid) {
  const uint32_t sub[] = {kUnixUsers, uint32_t(uid)};
  return NewSid(kUnixAuthority, sub, 2);
}

void FreeSid(VSid* sid) { TbxPtrDispose(sid); }

bool IsValidSid(const VSid* sid) {
  return sid && sid[0] == kSidRevision && sid[1] <= kSidMaxSubAuthorities;
}

int32_t GetLengthSid(const VSid* sid) { return IsValidSid(sid) ? 8 + 4 * sid[1] : 0; }

bool SidToUid(const VSid* sid, uid_t* uid) {
  if (!IsValidSid(sid) || sid[1] != 2 || AuthorityOf(sid) != kUnixAuthority ||
      TbxLoadLE32(sid + 8) != kUnixUsers) {
    return false;
  }
  *uid = uid_t(TbxLoadLE32(sid + 12));
  return true;
}

// ----- Access control lists ---------------------------------------------------

VAccessControlList::~VAccessControlList() {
  while (first_) {
    Entry* next = first_->next;
    FreeSid(first_->sid);
    delete first_;
    first_ = next;
  }
  FreeAcl();
}

bool VAccessControlList::Append(VSid* sid, uint32_t accessMask, uint32_t aceFlags, uint8_t kind) {
  if (!IsValidSid(sid)) return false;
  auto* entry = new (std::nothrow) Entry{nullptr, accessMask, aceFlags, sid, kind};
  if (!entry) return false;
  (last_ ? last_->next : first_) = entry;
  last_ = entry;
  ++count_;
  size_ += GetLengthSid(sid) + kAceHeaderBytes;
  return true;
}

bool VAccessControlList::AddEntry(VSid* sid, uint32_t accessMask, uint32_t aceFlags) {
  return Append(sid, accessMask, aceFlags, kAceAllowed);
}

bool VAccessControlList::AddDeniedEntry(VSid* sid, uint32_t accessMask, uint32_t aceFlags) {
  return Append(sid, accessMask, aceFlags, kAceDenied);
}

bool VAccessControlList::AddWellKnownEntry(int16_t kind, uint32_t accessMask, uint32_t aceFlags) {
  VSid* sid = MakeWellKnownSid(kind);
  if (AddEntry(sid, accessMask, aceFlags)) return true;
  FreeSid(sid);
  return false;
}

void VAccessControlList::FreeAcl() {
  TbxPtrDispose(acl_);
  acl_ = nullptr;
}

const uint8_t* VAccessControlList::BuildAcl() {
  FreeAcl();
  if (count_ == 0 || size_ > 0xFFFF) return nullptr;
  acl_ = static_cast<uint8_t*>(TbxPtrNew(size_));  // zero-filled
  if (!acl_) return nullptr;
  acl_[0] = kAclRevisionDs;
  TbxStoreLE16(acl_ + 2, uint16_t(size_));
  TbxStoreLE16(acl_ + 4, uint16_t(count_));
  uint8_t* at = acl_ + kAclHeaderBytes;
  // Denied entries go first, so that they are met before any grant.
  for (uint8_t kind : {kAceDenied, kAceAllowed}) {
    for (const Entry* e = first_; e; e = e->next) {
      if (e->kind != kind) continue;
      const int32_t sidLength = GetLengthSid(e->sid);
      at[0] = kind;
      at[1] = uint8_t(e->aceFlags);
      TbxStoreLE16(at + 2, uint16_t(kAceHeaderBytes + sidLength));
      TbxStoreLE32(at + 4, e->accessMask);
      std::memcpy(at + kAceHeaderBytes, e->sid, size_t(sidLength));
      at += kAceHeaderBytes + sidLength;
    }
  }
  return acl_;
}

// ----- Security descriptors ---------------------------------------------------

VSecurityAttributes::VSecurityAttributes(const uint8_t* acl) {
  SetOwnerFromUser(nullptr, nullptr);
  SetDacl(acl);
}

VSecurityAttributes::~VSecurityAttributes() {
  FreeSid(owner_);
  FreeSid(second_);
}

bool VSecurityAttributes::SetOwnerFromUser(const char* userName, const char* systemName) {
  (void)systemName;  // only the local user database exists
  uid_t uid = geteuid();
  if (userName) {
    char name[kUserNameMax + 1] = {};
    std::strncpy(name, userName, kUserNameMax);
    char buffer[16384];  // the user database's strings of one entry
    passwd entry;
    passwd* found = nullptr;
    if (getpwnam_r(name, &entry, buffer, sizeof buffer, &found) != 0 || !found) {
      return false;
    }
    uid = found->pw_uid;
  }
  return SetOwner(MakeUserSid(uid));
}

bool VSecurityAttributes::SetOwner(VSid* sid) {
  if (!sid) return false;
  FreeSid(owner_);
  owner_ = sid;
  return true;
}

void VSecurityAttributes::SetDacl(const uint8_t* acl) {
  dacl_ = acl;
  daclPresent_ = true;
}

bool VSecurityAttributes::GetOwnerUid(uid_t* uid) const { return SidToUid(owner_, uid); }

// ----- Path operations --------------------------------------------------------

int32_t GrantFullAccessToPath(const char* nativePath, bool isFolder) {
  (void)isFolder;
  if (VersionRuleSkipsGrant()) return 0;
  // The list would grant everyone every right (0x101F0000, inherited by what
  // the folder holds).  That would widen the path's permissions, which this
  // system never does: the path keeps its mode.
  struct stat info;
  return nativePath && stat(nativePath, &info) == 0 ? 0 : -1;
}

bool HasAccessToPath(const char* nativePath) {
  struct stat info;
  if (!nativePath || stat(nativePath, &info) != 0) return false;
  return faccessat(AT_FDCWD, nativePath, W_OK, AT_EACCESS) == 0;
}
