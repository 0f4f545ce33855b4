// The login at opening, above all the unattended rule: the Designer's
// password is never passed over; it must come from QZTOOLS_PASSWORD.
#include <gtest/gtest.h>

#include <cstdlib>

#include "maintenance/database/database_test_support.h"

namespace {

using database_test::DatabaseTest;
using database_test::Field;
using database_test::OpenAccessHooks;
using database_test::Table;

// A security layer whose Designer has the password "secret" (or none).
struct FakeSecurity {
  static inline bool hasPassword = false;
  static inline bool loggedIn = false;
  static inline int designerLogins = 0;
  static inline int dialogs = 0;
  static inline std::string lastPassword;  // what the login was given, "<none>" for null
  static inline int logouts = 0;

  static void Install(bool password) {
    hasPassword = password;
    loggedIn = false;
    designerLogins = dialogs = logouts = 0;
    lastPassword.clear();
    DatabaseOpenHooks hooks = OpenAccessHooks();
    hooks.designer_has_password = [] { return hasPassword; };
    hooks.login_designer = [](const char* p) {
      ++designerLogins;
      lastPassword = p ? p : "<none>";
      loggedIn = hasPassword ? (p && std::string(p) == "secret") : true;
      return loggedIn;
    };
    hooks.login_at_open = [] {
      ++dialogs;
      loggedIn = true;
      return true;
    };
    hooks.has_token = [] { return loggedIn; };
    hooks.logout = [] {
      ++logouts;
      loggedIn = false;
    };
    SetDatabaseOpenHooks(hooks);
  }
};

class LoginTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    fixtures::DataBuildOptions o;
    o.records = 1;
    BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
  }
};

TEST_F(LoginTest, UnattendedRunsLogInOnlyWithoutAPasswordOrWithTheGivenOne) {
  struct Case {
    const char* name;
    bool designerHasPassword;
    const char* environment;  // null: unset
    bool opens;
    const char* passed;  // what the login hook receives; null: not called
  };
  const Case cases[] = {
      {"no password", false, nullptr, true, "<none>"},
      {"no password, one given anyway", false, "secret", true, "<none>"},
      {"password, none given", true, nullptr, false, nullptr},
      {"password, empty one given", true, "", false, nullptr},
      {"password given", true, "secret", true, "secret"},
      {"wrong password given", true, "guess", false, "guess"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.asked.clear();
    gCommandLine.unattended = 1;
    if (c.environment) ::setenv(kPasswordEnvironmentVariable, c.environment, 1);
    else ::unsetenv(kPasswordEnvironmentVariable);
    FakeSecurity::Install(c.designerHasPassword);

    const int16_t result = OpenDatabase(0, Structure());
    EXPECT_EQ(result == 0, c.opens);
    EXPECT_EQ(DatabaseOpen, c.opens ? 1 : 0);
    EXPECT_EQ(FakeSecurity::dialogs, 0) << "no dialog unattended";
    if (c.passed) {
      EXPECT_EQ(FakeSecurity::designerLogins, 1);
      EXPECT_EQ(FakeSecurity::lastPassword, c.passed);
    } else {
      EXPECT_EQ(FakeSecurity::designerLogins, 0);
    }
    const std::vector<std::string> alerts = Alerts();
    if (c.opens) {
      EXPECT_TRUE(alerts.empty()) << testing::PrintToString(alerts);
      CloseDatabase();
    } else {
      EXPECT_EQ(result, kOpenRefused);
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_NE(alerts[0].find("QZTOOLS_PASSWORD"), std::string::npos) << alerts[0];
      if (c.environment && c.environment[0]) {
        EXPECT_EQ(alerts[0].find(c.environment), std::string::npos)
            << "the password is never shown";
      }
      ExpectNothingOpen();
      EXPECT_GE(FakeSecurity::logouts, 1);
    }
  }
}

TEST_F(LoginTest, APersonWithAPasswordedDesignerGetsTheLoginDialog) {
  FakeSecurity::Install(true);
  ::setenv(kPasswordEnvironmentVariable, "secret", 1);  // not used when a person is there
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  EXPECT_EQ(FakeSecurity::dialogs, 1);
  EXPECT_EQ(FakeSecurity::designerLogins, 0);
  CloseDatabase();
  EXPECT_EQ(FakeSecurity::logouts, 1);
}

TEST_F(LoginTest, APersonIsToldWhenNoLoginDialogIsAvailable) {
  FakeSecurity::Install(true);
  DatabaseOpenHooks hooks = GetDatabaseOpenHooks();
  hooks.login_at_open = nullptr;
  SetDatabaseOpenHooks(hooks);
  ::setenv(kPasswordEnvironmentVariable, "secret", 1);  // not used when a person is there
  EXPECT_EQ(OpenDatabase(0, Structure()), kOpenRefused);
  EXPECT_EQ(FakeSecurity::designerLogins, 0);
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("no login dialog"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[0].find("QZTOOLS_PASSWORD"), std::string::npos) << alerts[0];
  EXPECT_EQ(alerts[0].find("secret"), std::string::npos) << "the password is never shown";
  ExpectNothingOpen();
}

TEST_F(LoginTest, UnreadableAccountTablesLogNobodyIn) {
  DatabaseOpenHooks hooks = OpenAccessHooks();
  hooks.account_tables_unreadable = [] { return true; };
  hooks.login_designer = [](const char*) -> bool {
    ADD_FAILURE() << "no login";
    return true;
  };
  SetDatabaseOpenHooks(hooks);
  EXPECT_EQ(OpenDatabase(0, Structure()), kOpenRefused);
  ExpectNothingOpen();
}

}  // namespace
