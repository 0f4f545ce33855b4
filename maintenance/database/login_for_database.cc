#include "maintenance/database/login_for_database.h"

#include <cstdlib>

#include "maintenance/database/database_open_hooks.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"

bool LoginForDatabase() {
  if (DbAccountTablesUnreadable()) return false;
  if (!DbDesignerHasPassword()) return DbLoginDesigner(nullptr);
  if (!gCommandLine.unattended) {
    // Without a login dialog nobody can be asked: the person is told why the
    // database stays closed, and how it can be opened all the same.
    if (GetDatabaseOpenHooks().login_at_open == nullptr) {
      Questions().Alert(
          "The Designer of this database has a password, and no login dialog is available "
          "to ask for it: the database is not opened.  It opens unattended when the "
          "password is given in the environment variable " +
          std::string(kPasswordEnvironmentVariable) + ".");
      return false;
    }
    return DbLoginAtOpen();
  }
  // Unattended, the Designer's password is never passed over: it must be
  // given, and only through the environment (not the command line, which
  // other users of the machine can read).
  const char* password = std::getenv(kPasswordEnvironmentVariable);
  if (password == nullptr || password[0] == 0) {
    Questions().Alert(
        "The Designer of this database has a password: running unattended, the database "
        "opens only when the password is given in the environment variable " +
        std::string(kPasswordEnvironmentVariable) + ".");
    return false;
  }
  if (DbLoginDesigner(password)) return true;
  Questions().Alert("The password given in the environment variable " +
                    std::string(kPasswordEnvironmentVariable) +
                    " is not the Designer's: the database is not opened.");
  return false;
}
