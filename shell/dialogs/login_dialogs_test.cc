// The login at opening under scripted input: the default user without a
// dialog, the preset name in the name form, a group chosen in the list
// form, "bSave" and a wrong password on accept, and Cancel.  The dialogs
// are the program's own forms, answered by keys and clicks posted to the
// process that runs the login.
#include "shell/dialogs/login_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/builtin/commands_start.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_test_support.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/variables/language_process_test_support.h"
#include "language/variables/language_task.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_provider.h"
#include "shell/security/security_test_support.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace {

using security_test::Account;
using security_test::AccountsBytes;
using security_test::Scrambled;

// Where the test places the dialogs' window, so it knows where the objects
// are (the forms' own coordinates, pass_boot_*.form).
constexpr TbxRect kWindow{100, 100, 360, 420};
constexpr TbxPoint kNoListOk{88, 270}, kNoListSave{88, 140}, kNoListCancel{88, 210};
constexpr TbxPoint kListOk{226, 270};
constexpr int kShiftKeyCode = 56;

const std::vector<Account> kUsers = {
    {"Designer", "secret", 0, 0}, {"Admin", "adm", 0, 0}, {"Clerk", "", 0, 0}};
const std::vector<Account> kGroups = {{"Staff", "grp", 0, 0}};

void Put(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  ASSERT_EQ(PseudoAddResource(h, type, id), 0);
}

class LoginDialogs : public language_test::LanguageProcessTest {
 protected:
  void SetUp() override {
    files_.SetUp();
    LanguageProcessTest::SetUp();
    const int16_t ref = files_.Create("S.QzB");
    ASSERT_GT(ref, 0);
    gDatabaseFiles.structureRef = ref;
    SecurityLoadKeySettings();
    StructureAccountHooks structure;
    structure.user_records = SecurityUserRecordsResource;
    structure.group_records = SecurityGroupRecordsResource;
    SetStructureAccountHooks(structure);
    SecurityHooks hooks;
    hooks.structure_open = [] { return true; };
    SetSecurityHooks(hooks);
    std::vector<uint8_t> dir(78, 0);
    dir[4] = 15;
    Put(TbxFourCC("PRQz"), 0, dir);
    Put(kAccountsResType, 0, Scrambled(AccountsBytes(kUsers, {}, false)));
    Put(kAccountsResType, 1, Scrambled(AccountsBytes(kGroups, {}, false)));
    manager_ = SecurityManagerInit();
    ASSERT_EQ(manager_->CreateProvider(false), 0);
    ASSERT_EQ(LoadSecurityTables(1), 0);

    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    TbxMainFrameOpen(TbxRect{0, 0, 700, 1000}, "QzTools");
    InstallWindowLayer();
    ASSERT_TRUE(BuildDefaultMenuBar());
    InstallFormsServices();
    InstallCommands();
    tbx::SetKeyDown(kShiftKeyCode, false);
  }
  void TearDown() override {
    tbx::SetKeyDown(kShiftKeyCode, false);
    SetLoginPresets(nullptr, nullptr);
    RemoveCommands();
    RemoveFormsServices();
    RemoveWindowLayer();
    tbx::ResetMenus();
    tbx::ResetToolboxWindows();
    ResCloseAppFile();
    SetAppResourceFileSpec(TbxFileSpec{});
    SecurityManagerExit();
    SetSecurityHooks(SecurityHooks{});
    SetStructureAccountHooks(StructureAccountHooks{});
    gDatabaseFiles.structureRef = 0;
    LanguageProcessTest::TearDown();
    files_.TearDown();
  }

  // The login in a process of its own; between rounds, once its dialog is
  // open, answer runs in the scheduler with the dialog's context.
  int16_t Login(const std::function<void(DialogContext*)>& answer) {
    int16_t result = 1;
    bool done = false;
    Spawn([&] {
      ProcessYield();
      ProcessInstallMenuBar(GetCurrentProcessNum(), MenuBarInSlot(1));
      CurrentLanguageTask()->nextDialogWindow =
          TbxWindowNew(kWindow, nullptr, false, 0, kTbxWindowInFront, false, 0);
      process_ = GetCurrentProcessNum();
      result = LoginAtOpen(true);
      user_ = SecurityCurrentUserId();
      hasToken_ = SecurityCurrentToken() != nullptr;
      done = true;
      for (;;) ProcessYield();
    });
    bool answered = false;
    for (int i = 0; i < 600 && !done; ++i) {
      Rounds(1);
      auto* dialog = reinterpret_cast<DialogContext*>(manager_->loginDialog);
      if (!answered && dialog != nullptr) {
        answered = true;
        answer(dialog);
      }
    }
    EXPECT_TRUE(done);
    return result;
  }
  void Click(TbxPoint local) {
    ProcessEventRecord e;
    e.kind = kEventMouseDown;
    e.where = TbxPoint{int16_t(kWindow.top + local.v), int16_t(kWindow.left + local.h)};
    ProcessPostEventRecord(e, process_);
    e.kind = kEventMouseUp;
    ProcessPostEventRecord(e, process_);
  }
  void Type(const std::string& text) {
    for (char c : text) {
      ProcessEventRecord e;
      e.kind = kEventKeyDown;
      e.message = uint8_t(c);
      ProcessPostEventRecord(e, process_);
    }
  }
  // Lets the login process take what was posted.
  void Settle() {
    for (int i = 0; i < 20; ++i) Rounds(1);
  }
  static std::string Text(DialogContext* dialog, const char* name) {
    unsigned char b[256] = {};
    DialogGetStringVariable(dialog, name, b);
    return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
  }

  list_test::Files files_;
  VSecurityManager* manager_ = nullptr;
  int16_t process_ = 0;
  int16_t user_ = 0;  // the login process's user afterwards
  bool hasToken_ = false;
};

TEST_F(LoginDialogs, TheDefaultUserWithAnEmptyPasswordLogsInWithoutADialogUnlessShiftIsDown) {
  Put(TbxFourCC("dusr"), -1, {3, 0, 0, 0});
  bool opened = false;
  EXPECT_EQ(Login([&](DialogContext*) { opened = true; }), 0);
  EXPECT_FALSE(opened);
  EXPECT_EQ(user_, 3);

  // With Shift held the dialog comes, and its Cancel stops the opening.
  tbx::SetKeyDown(kShiftKeyCode, true);
  Put(TbxFourCC("umod"), -1, {0, 1, 0});  // the name form
  EXPECT_EQ(Login([&](DialogContext*) {
              opened = true;
              Click(kNoListCancel);
            }),
            kLoginCancelled);
  EXPECT_TRUE(opened);
}

TEST_F(LoginDialogs, AWrongPresetOpensTheNameFormWithTheNameFilledIn) {
  unsigned char name[] =
      "\x05"
      "Admin";
  unsigned char wrong[256] =
      "\x05"
      "wrong";
  ScramblePString(wrong, wrong);
  SetLoginPresets(name, wrong);
  std::string shownName;
  const int16_t result = Login([&](DialogContext* dialog) {
    shownName = Text(dialog, "username");
    Type("adm");  // the focus is on the password
    Click(kNoListOk);
  });
  EXPECT_EQ(shownName, "Admin");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(user_, 2);
}

TEST_F(LoginDialogs, AGroupChosenInTheListLogsInAsTheGroup) {
  const int16_t result = Login([&](DialogContext* dialog) {
    HListRec* list = HListFromId(uint32_t(DialogGetLongVariable(dialog, "listpass")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list_test::Describe(list->rootItem), "Designer#0 Admin#0 Clerk#0 Staff#0");
    HListSelectItem(list, HListFindByKey(list->rootItem, 0, -11), false, 0);
    DialogSetStringVariable(dialog, "password", value_test::P("grp").data());
    Click(kListOk);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(user_, -11);
}

TEST_F(LoginDialogs, WrongCredentialsKeepTheDialogOpen) {
  Put(TbxFourCC("umod"), -1, {0, 1, 0});
  const int32_t beeps = tbx::BeepCount();
  int32_t beepsAfterSave = -1, beepsAfterOk = -1;
  std::string kept;
  const int16_t result = Login([&](DialogContext* dialog) {
    DialogSetStringVariable(dialog, "username", value_test::P("Admin").data());
    DialogSetStringVariable(dialog, "password", value_test::P("bad").data());
    Click(kNoListSave);
    Settle();
    beepsAfterSave = tbx::BeepCount() - beeps;
    Click(kNoListOk);
    Settle();
    beepsAfterOk = tbx::BeepCount() - beeps;
    kept = Text(dialog, "password");
    Click(kNoListCancel);
  });
  EXPECT_EQ(beepsAfterSave, 0) << "bSave neither beeps nor closes";
  EXPECT_EQ(beepsAfterOk, 1) << "an accepted wrong password beeps";
  EXPECT_EQ(kept, "bad") << "and keeps what was typed";
  EXPECT_EQ(result, kLoginCancelled);
  EXPECT_FALSE(hasToken_);
}

}  // namespace
