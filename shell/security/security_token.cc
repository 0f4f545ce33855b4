#include "shell/security/security_token.h"

#include <new>

#include "resources/runtime/pstring.h"
#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_provider.h"

namespace {

int32_t gSecurityDataVersion = 0;

// Marks in *reached the lists of one side from which userId can be reached.
// Each search walks with an explicit stack (process stacks are small) and a
// visited mark per list, so a cycle of lists ends.
bool ComputeSide(int16_t userId, const AccountTables& tables, bool userSide,
                 std::vector<bool>* reached) {
  const size_t userLists = tables.userLists.size();
  const size_t groupLists = tables.groupLists.size();
  const size_t count = userSide ? userLists : groupLists;
  try {
    reached->assign(count + 1, false);
    std::vector<bool> seenUser(userLists + 1), seenGroup(groupLists + 1);
    std::vector<int16_t> stack, members;
    for (size_t i = 1; i <= count; ++i) {
      seenUser.assign(userLists + 1, false);
      seenGroup.assign(groupLists + 1, false);
      stack.assign(
          1, int16_t(userSide ? kMemberListIdBase + int32_t(i) : -kMemberListIdBase - int32_t(i)));
      bool found = false;
      while (!stack.empty() && !found) {
        const int16_t listId = stack.back();
        stack.pop_back();
        const size_t index =
            size_t(listId > 0 ? listId - kMemberListIdBase : -int32_t(listId) - kMemberListIdBase);
        std::vector<bool>& seen = listId > 0 ? seenUser : seenGroup;
        if (seen[index]) continue;
        seen[index] = true;
        if (!MemberListMembers(tables.MemberList(listId), &members)) continue;
        for (int16_t member : members) {
          if (member == userId) {
            found = true;
            break;
          }
          if (tables.MemberList(member)) stack.push_back(member);
        }
      }
      (*reached)[i] = found;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

int32_t SecurityDataVersion() { return gSecurityDataVersion; }
void SecurityDataChanged() { ++gSecurityDataVersion; }

bool VSecurityToken_QzInfo::Build(int16_t userId, const AccountTables& tables) {
  userId_ = userId;
  version_ = SecurityDataVersion();
  allAccess_ = userId == 0 || userId == 1 || tables.users.empty();
  userSide_.clear();
  groupSide_.clear();
  if (allAccess_) return true;
  return ComputeSide(userId, tables, true, &userSide_) &&
         ComputeSide(userId, tables, false, &groupSide_);
}

bool VSecurityToken_QzInfo::Test(int16_t group) const {
  if (allAccess_ || group == 0) return true;
  if (group >= 1) return size_t(group) < userSide_.size() && userSide_[size_t(group)];
  const size_t bit = size_t(-int32_t(group));
  return bit < groupSide_.size() && groupSide_[bit];
}

VSecurityToken_Qz::VSecurityToken_Qz(VSecurityProvider_Qz* provider, int16_t userId,
                                     bool computeGroups)
    : VSecurityToken(userId), provider_(provider) {
  provider_->Retain();
  if (!computeGroups) return;
  info_ = new (std::nothrow) VSecurityToken_QzInfo;
  if (info_ && !info_->Build(userId, provider_->tables())) {
    delete info_;
    info_ = nullptr;
  }
}

VSecurityToken_Qz::~VSecurityToken_Qz() {
  delete info_;
  provider_->Release();
}

bool VSecurityToken_Qz::IsDesigner() { return userId_ == 0 || userId_ == 1; }
bool VSecurityToken_Qz::IsAdministrator() { return userId_ >= 0 && userId_ <= 2; }

int32_t VSecurityToken_Qz::UserInfo() {
  return AccountInfoOf(provider_->tables().AccountRecord(userId_));
}

bool VSecurityToken_Qz::CheckPassword(TbxConstPString password, bool scrambled) {
  if (password == nullptr) return true;
  const TbxHandle record = provider_->tables().AccountRecord(userId_);
  if (!record || AccountIsDeleted(record)) return false;
  unsigned char typed[256], stored[256];
  if (scrambled) PStrCopyMax(password, typed, 256);
  else ScramblePString(typed, password);
  AccountPasswordOf(record, stored);
  const bool same = PStrCompare(typed, stored) == 0;
  SecurityWipe(typed, sizeof typed);
  SecurityWipe(stored, sizeof stored);
  return same;
}

bool VSecurityToken_Qz::SetPassword(TbxConstPString password) {
  if (password == nullptr || password[0] > kMaxPasswordLength) return false;
  const TbxHandle record = provider_->tables().AccountRecord(userId_);
  unsigned char scrambled[256];
  ScramblePString(scrambled, password);
  const bool stored = SetAccountPassword(record, scrambled);
  SecurityWipe(scrambled, sizeof scrambled);
  if (!stored) return false;
  provider_->SaveAccounts();
  return true;
}

bool VSecurityToken_Qz::IsInGroup(int16_t group) {
  if (info_ == nullptr) return group == 0;
  if (info_->version() != SecurityDataVersion() && !info_->Build(userId_, provider_->tables())) {
    delete info_;
    info_ = nullptr;
    return group == 0;
  }
  return info_->Test(group);
}
