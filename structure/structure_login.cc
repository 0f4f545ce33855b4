// The login of a structure check: the Designer (or the Administrator) of the
// structure logs in through the login dialog of the opening, or, without one,
// names himself and gives his password through the questions of the
// maintenance (maintenance/ui/questions.h).  Unattended, only the
// Designer's password given in the environment is taken, as the opening does.
// No external password module is ever loaded.
#include <cstdlib>
#include <cstring>

#include "maintenance/database/database_open_hooks.h"
#include "maintenance/database/login_for_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/start/command_line.h"
#include "structure/check_repair_structure.h"
#include "structure/checked_resources.h"
#include "structure/structure_operations.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_sound.h"
#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"

namespace {

constexpr int16_t kGaveUp = 128;
constexpr size_t kNameMax = 30;

std::string Field(const std::vector<uint8_t>& record, size_t at, size_t slot) {
  return PStringAt(record, at, slot);
}

// The typed password, scrambled as the records store it.
std::string Scrambled(const std::string& typed) {
  unsigned char pw[256];
  pw[0] = uint8_t(std::min<size_t>(typed.size(), kMaxPasswordLength));
  std::memcpy(pw + 1, typed.data(), pw[0]);
  ScramblePString(pw, pw);
  std::string s(reinterpret_cast<const char*>(pw + 1), pw[0]);
  SecurityWipe(pw, sizeof pw);
  return s;
}

struct Users {
  std::vector<uint8_t> first, second;
  int16_t count = 0;
  ~Users() {
    SecurityWipe(first.data(), first.size());
    SecurityWipe(second.data(), second.size());
  }
};

}  // namespace

int16_t LoginForStructureCheck() {
  StructureCheckContext c;
  c.structureRef = gDatabaseFiles.structureRef;
  Users users;
  if (const int16_t err = ReadFirstUsers(c, &users.first, &users.count, &users.second)) {
    Questions().Alert(ListText(91, 7));
    return err;
  }
  if (users.count == 0 || users.first.empty() || users.first[kAccountPassword] == 0) return 0;
  const std::string designerPassword = Field(users.first, kAccountPassword, kAccountPasswordSlot);
  if (gCommandLine.unattended) {
    const char* given = std::getenv(kPasswordEnvironmentVariable);
    if (given && given[0] != 0 && Scrambled(given) == designerPassword && DbLoginDesigner(given))
      return 0;
    Questions().Alert("The structure check needs the Designer's password: it was not given in " +
                      std::string(kPasswordEnvironmentVariable) + ".");
    return kGaveUp;
  }
  // With the login dialog a person logs in there; the check then needs the
  // Designer or the Administrator.
  if (GetDatabaseOpenHooks().login_at_open != nullptr) {
    if (!DbLoginAtOpen()) return kGaveUp;
    if (DbIsSuperUser()) return 0;
    Questions().Alert(ListText(8007, 1));
    return kGaveUp;
  }
  for (;;) {
    std::string name, password;
    if (!Questions().EnterText(QuestionKind::kLogin, "User name:", &name)) return kGaveUp;
    if (!Questions().EnterText(QuestionKind::kLogin, "Password:", &password)) return kGaveUp;
    name = name.substr(0, kNameMax);
    const std::string typed = Scrambled(password.substr(0, kMaxPasswordLength));
    int user = 0;
    if (name == Field(users.first, kAccountName, kAccountNameSlot)) user = 1;
    else if (!users.second.empty() && name == Field(users.second, kAccountName, kAccountNameSlot))
      user = 2;
    if (user == 0) {
      Questions().Alert(ListText(8007, 1));
      TbxBeep(8);
      continue;
    }
    const std::vector<uint8_t>& record = user == 1 ? users.first : users.second;
    if (typed == Field(record, kAccountPassword, kAccountPasswordSlot)) {
      const bool in = user == 1 ? DbLoginDesigner(password.c_str()) : true;
      SecurityWipe(password.data(), password.size());
      if (in) return 0;
    }
    SecurityWipe(password.data(), password.size());
    TbxBeep(8);
  }
}
