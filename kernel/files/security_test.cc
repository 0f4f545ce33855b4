#include "kernel/files/security.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

TEST(SecurityTest, WellKnownSids) {
  struct Case {
    int16_t kind;
    int32_t length;
    uint8_t authority;
    uint32_t last_sub_authority;
  };
  const Case cases[] = {
      {1, 12, 1, 0},     // everyone, S-1-1-0
      {2, 16, 5, 545},   // users, S-1-5-32-545
      {3, 12, 3, 0},     // creator owner, S-1-3-0
      {4, 12, 3, 1},     // creator group, S-1-3-1
      {28, 16, 5, 546},  // guests, S-1-5-32-546
      {9, 12, 0, 0},     // anything else: the null SID
  };
  for (const Case& c : cases) {
    VSid* sid = MakeWellKnownSid(c.kind);
    ASSERT_NE(sid, nullptr);
    EXPECT_TRUE(IsValidSid(sid));
    EXPECT_EQ(GetLengthSid(sid), c.length) << c.kind;
    EXPECT_EQ(sid[7], c.authority) << c.kind;
    EXPECT_EQ(TbxLoadLE32(sid + c.length - 4), c.last_sub_authority) << c.kind;
    uid_t uid;
    EXPECT_FALSE(SidToUid(sid, &uid));
    FreeSid(sid);
  }
  VSid* user = MakeUserSid(1234);
  uid_t uid = 0;
  EXPECT_TRUE(SidToUid(user, &uid));
  EXPECT_EQ(uid, 1234u);
  FreeSid(user);
}

TEST(SecurityTest, AnEmptyListBuildsNothing) {
  VAccessControlList list;
  EXPECT_EQ(list.GetSize(), 8);
  const int64_t before = tbx::MemoryInUse();
  EXPECT_EQ(list.BuildAcl(), nullptr);
  EXPECT_EQ(tbx::MemoryInUse(), before);
}

TEST(SecurityTest, DeniedEntriesComeFirst) {
  VAccessControlList list;
  ASSERT_TRUE(list.AddWellKnownEntry(1, kAccessGenericAll | kAccessStandardAll, kAceObjectInherit));
  ASSERT_TRUE(list.AddDeniedEntry(MakeWellKnownSid(28), kAccessWriteData, 0));
  EXPECT_EQ(list.GetSize(), 8 + (12 + 8) + (16 + 8));

  const uint8_t* acl = list.BuildAcl();
  ASSERT_NE(acl, nullptr);
  EXPECT_EQ(acl[0], 4);  // revision
  EXPECT_EQ(TbxLoadLE16(acl + 2), 52);
  EXPECT_EQ(TbxLoadLE16(acl + 4), 2);
  const uint8_t* first = acl + 8;
  EXPECT_EQ(first[0], 1);  // denied
  EXPECT_EQ(TbxLoadLE16(first + 2), 16 + 8);
  EXPECT_EQ(TbxLoadLE32(first + 4), kAccessWriteData);
  const uint8_t* second = first + 24;
  EXPECT_EQ(second[0], 0);  // allowed
  EXPECT_EQ(second[1], kAceObjectInherit);
  EXPECT_EQ(TbxLoadLE32(second + 4), 0x101F0000u);
  EXPECT_EQ(GetLengthSid(second + 8), 12);
  EXPECT_NE(list.BuildAcl(), nullptr);  // built again, the former one freed
}

TEST(SecurityTest, InvalidSidsAreRefused) {
  VAccessControlList list;
  EXPECT_FALSE(list.AddEntry(nullptr, 1, 0));
  uint8_t wrongRevision[12] = {2, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_FALSE(list.AddEntry(wrongRevision, 1, 0));
  uint8_t tooManyParts[12] = {1, 16, 0, 0, 0, 0, 0, 1};
  EXPECT_FALSE(list.AddEntry(tooManyParts, 1, 0));
  EXPECT_EQ(list.GetSize(), 8);
  EXPECT_EQ(list.GetEntryCount(), 0);
}

TEST(SecurityTest, OwnerIsAUserAccount) {
  VAccessControlList list;
  list.AddWellKnownEntry(1, kAccessGenericAll, 0);
  const uint8_t* acl = list.BuildAcl();
  VSecurityAttributes attributes(acl);
  uid_t uid = 99999;
  ASSERT_TRUE(attributes.GetOwnerUid(&uid));
  EXPECT_EQ(uid, geteuid());
  EXPECT_EQ(attributes.GetDacl(), acl);
  EXPECT_TRUE(attributes.IsDaclPresent());

  EXPECT_TRUE(attributes.SetOwnerFromUser("root", nullptr));
  ASSERT_TRUE(attributes.GetOwnerUid(&uid));
  EXPECT_EQ(uid, 0u);
  EXPECT_FALSE(attributes.SetOwnerFromUser("no-such-user-of-this-system", nullptr));
  ASSERT_TRUE(attributes.GetOwnerUid(&uid));
  EXPECT_EQ(uid, 0u);  // unchanged
  EXPECT_FALSE(attributes.SetOwner(nullptr));
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(SecurityTest, GrantFullAccessWidensNothing) {
  qz_test::TempFolder folder;
  const std::string file = folder.Join("private.txt");
  const std::string sub = folder.Join("private");
  ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  ::mkdir(sub.c_str(), 0700);
  ::chmod(file.c_str(), 0600);

  EXPECT_EQ(GrantFullAccessToPath(file.c_str(), false), 0);
  EXPECT_EQ(GrantFullAccessToPath(sub.c_str(), true), 0);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(sub), 0700u);
}

TEST(SecurityTest, HasAccessMeansMayWrite) {
  qz_test::TempFolder folder;
  const std::string file = folder.Join("data");
  EXPECT_FALSE(HasAccessToPath(file.c_str()));  // missing
  ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_TRUE(HasAccessToPath(file.c_str()));
  EXPECT_TRUE(HasAccessToPath(folder.path().c_str()));
  if (geteuid() == 0) GTEST_SKIP() << "root may write every file";
  ::chmod(file.c_str(), 0400);
  EXPECT_FALSE(HasAccessToPath(file.c_str()));
}

}  // namespace
