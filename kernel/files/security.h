// Security identifiers, access control lists and security descriptors, and the
// two path operations built on them: making a path fully accessible and
// asking whether it may be written.
//
// The classes keep the system's binary forms, so that lists built here have
// the sizes and order the rest of the system expects:
//
//   SID (8 + 4n bytes)            ACL (8-byte header, then the entries)
//   0  1  revision (1)            0  1  revision (4)
//   1  1  sub-authority count n   1  1  0
//   2  6  identifier authority,   2  2  size in bytes (little-endian)
//         big-endian              4  2  entry count (little-endian)
//   8  4n sub-authorities,        6  2  0
//         little-endian           entry: type (0 allowed, 1 denied), flags,
//                                 16-bit size (8 + SID length), 32-bit
//                                 access mask, the SID
//
// Their POSIX meaning:
//   SID                    POSIX principal
//   S-1-1-0   everyone     every user: owner, group and others
//   S-1-5-32-545 users     every local user: owner, group and others
//   S-1-3-0   creator      the owner of the file
//   S-1-3-1   creator grp  the group of the file
//   S-1-5-32-546 guests    others
//   S-1-22-1-u             the user of uid u (a user account)
//   S-1-0-0   null         nobody
// A descriptor's owner is a user account; its uid is the file owner the
// descriptor stands for.
//
// What this system never does: widen permissions.  Applying a list that
// grants "everyone" full access would be chmod 0777; GrantFullAccessToPath
// changes no permission at all, so a folder keeps the access its owner gave
// it.  Access checks go through access(2) with the effective ids.
#pragma once

#include <sys/types.h>

#include <cstdint>

// A SID in the layout above, in a block of its own.
using VSid = uint8_t;

// Well-known SIDs by kind: 1 everyone, 2 the built-in users group, 3 the
// creator owner, 4 the creator group, 28 the built-in guests group; any
// other kind the null SID.  A new SID (release it with FreeSid), or null
// when memory fails.
VSid* MakeWellKnownSid(int16_t kind);
// The SID of a user account (S-1-22-1-uid); release with FreeSid.
VSid* MakeUserSid(uid_t uid);
// Releases a SID from MakeWellKnownSid or MakeUserSid (null: nothing).
void FreeSid(VSid* sid);
// True for a SID of revision 1 with at most 15 sub-authorities.
bool IsValidSid(const VSid* sid);
// 8 + 4 x the sub-authority count; 0 for an invalid SID.
int32_t GetLengthSid(const VSid* sid);
// True when the SID is a user account's; its uid into *uid.
bool SidToUid(const VSid* sid, uid_t* uid);

// Access rights and entry flags as the lists carry them.
enum : uint32_t {
  kAccessGenericAll = 0x10000000,
  kAccessStandardAll = 0x001F0000,
  kAccessWriteData = 0x2,
  kAccessAppendData = 0x4,
  kAceObjectInherit = 0x1,
  kAceContainerInherit = 0x2,
};

// Access-allowed and access-denied entries for SIDs, and the list built from
// them.
class VAccessControlList {
 public:
  VAccessControlList() = default;
  // Frees every entry's SID, the entries and the built list.
  virtual ~VAccessControlList();
  VAccessControlList(const VAccessControlList&) = delete;
  VAccessControlList& operator=(const VAccessControlList&) = delete;

  // Appends an allowed (AddEntry) or a denied (AddDeniedEntry) entry that
  // takes over the SID, and grows the size by the SID's length + 8.  False
  // for a null or invalid SID (the caller keeps it; the size is unchanged)
  // or when memory fails.
  bool AddEntry(VSid* sid, uint32_t accessMask, uint32_t aceFlags);
  bool AddDeniedEntry(VSid* sid, uint32_t accessMask, uint32_t aceFlags);
  // AddEntry with MakeWellKnownSid of the kind.
  bool AddWellKnownEntry(int16_t kind, uint32_t accessMask, uint32_t aceFlags);
  // Builds the list (a previously built one is freed): the denied entries
  // first, then the allowed ones, each group in the order they were added.
  // The list stays this object's, valid until the next BuildAcl or the
  // destructor.  Null without entries (nothing is allocated) or when memory
  // fails.
  const uint8_t* BuildAcl();
  // 8 for the header plus (SID length + 8) per entry.
  int32_t GetSize() const { return size_; }
  int32_t GetEntryCount() const { return count_; }

 private:
  struct Entry {
    Entry* next;
    uint32_t accessMask;
    uint32_t aceFlags;
    VSid* sid;
    uint8_t kind;  // 0 allowed, 1 denied
  };
  bool Append(VSid* sid, uint32_t accessMask, uint32_t aceFlags, uint8_t kind);
  void FreeAcl();

  Entry* first_ = nullptr;
  Entry* last_ = nullptr;
  int32_t count_ = 0;
  uint8_t* acl_ = nullptr;
  int32_t size_ = 8;
};

// A security descriptor whose owner is a user account and whose
// discretionary list is an access control list.
class VSecurityAttributes {
 public:
  // Over a built list (not owned; may be null): the owner becomes the
  // current user (SetOwnerFromUser with no names) and the list the
  // descriptor's discretionary list.
  explicit VSecurityAttributes(const uint8_t* acl);
  // Frees the owner SID and the second SID.
  virtual ~VSecurityAttributes();
  VSecurityAttributes(const VSecurityAttributes&) = delete;
  VSecurityAttributes& operator=(const VSecurityAttributes&) = delete;

  // The owner from a user name (at most 256 characters; null: the user the
  // process runs as) looked up in the user database; systemName names the
  // system to ask and is ignored (there is only the local one).  False when
  // no such user exists; the owner is then unchanged.
  bool SetOwnerFromUser(const char* userName, const char* systemName);
  // Takes over the SID as the owner (the former owner freed).  False for null.
  bool SetOwner(VSid* sid);
  // The list becomes the discretionary list (present, not defaulted).
  void SetDacl(const uint8_t* acl);

  const VSid* GetOwner() const { return owner_; }
  // The owner's uid; false when there is no owner or it is no user account.
  bool GetOwnerUid(uid_t* uid) const;
  const uint8_t* GetDacl() const { return dacl_; }
  bool IsDaclPresent() const { return daclPresent_; }

 private:
  VSid* owner_ = nullptr;
  VSid* second_ = nullptr;  // never set here; freed when it is
  const uint8_t* dacl_ = nullptr;
  bool daclPresent_ = false;
};

// The path operation "grant full access" (a folder when isFolder): nothing
// when the platform's version rule says so (a minor version other than 0
// without the themes service; on this platform always), and otherwise no
// permission is changed either (see above).  0 when the path exists or the
// version rule applied, -1 otherwise.
int32_t GrantFullAccessToPath(const char* nativePath, bool isFolder);
// The path operation "has access": false when the path does not exist
// (nothing else is asked then); otherwise whether the process may write it
// (access(2) for W_OK with the effective ids, which stands for writing and
// appending data).  Any failure gives false.
bool HasAccessToPath(const char* nativePath);
