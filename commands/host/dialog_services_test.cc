// The dialog services through the host entry, on a scripted form engine:
// modal and filtered dialogs run to their end, the checks of dialog ids,
// the array services' element rules, object rectangles by name and the
// remembered window positions.
#include "commands/host/dialog_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_positions.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/runtime/runtime_files.h"
#include "language/variables/language_process_test_support.h"
#include "platform/shell_open.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/special_folders.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::FakeFormEngine;
using dialog_test::Name;

PluginParamBlock Block(int32_t dialog = 0, const char* name = "") {
  PluginParamBlock b{};
  b.paramA = dialog;
  std::strncpy(reinterpret_cast<char*>(b.name), name, sizeof b.name - 1);
  return b;
}
PluginParamBlock Call(int16_t service, PluginParamBlock b) {
  PluginCallback(int16_t(-service), &b);
  return b;
}
std::string PText(const uint8_t* p) { return std::string(p + 1, p + 1 + p[0]); }
void SetPText(uint8_t* out, const std::string& s) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

// A press inside the window's content.
ProcessEventRecord Click(TbxNativeWindow window) {
  ProcessEventRecord e;
  e.kind = kEventMouseDown;
  const TbxRect content = TbxWindowContentRect(window);
  e.where = TbxPoint{int16_t(content.top + 5), int16_t(content.left + 5)};
  return e;
}

// Opens the program's form "doconfirm" (the scripted engine stands for the
// forms) in a window of kind, in mode.
int32_t OpenForm(int16_t kind, int16_t mode = 0, int32_t existing = 0,
                 const char* form = "doconfirm") {
  PluginParamBlock b = Block();
  std::strcpy(reinterpret_cast<char*>(b.text), form);
  SetPText(b.name, "Title");
  b.paramC = kind;
  b.shortOut = mode;
  b.paramD = existing;
  return Call(201, b).paramA;
}

// The program's resource file and a configuration folder of the test's own
// (where the per-user positions go), in a language process.
class DialogServicesTest : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    dir_ = fs::temp_directory_path() / ("qz_dialog_services_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "config");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    savedConfig_ = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ForgetPreferencesFolder();
    ResetPreferencesFileState();
    engine_.prepare = [this](DialogForm* form) {
      form->info.width = 200;
      form->info.height = 100;
      form->fields.idleRate = -1;  // no wait: the test clock does not move
      form->objects = objects_;
    };
    SetDialogFormEngine(&engine_);
  }
  void TearDown() override {
    SetDialogFormEngine(nullptr);
    ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    ForgetPreferencesFolder();
    ResetPreferencesFileState();
    fs::remove_all(dir_);
    DialogWindowTest::TearDown();
    EXPECT_EQ(engine_.live, 0);
  }
  static TbxNativeWindow WindowOf(int32_t dialog) {
    return TbxNativeWindow(uint32_t(Call(262, Block(dialog)).paramB));
  }

  FakeFormEngine engine_;
  std::vector<DialogFormObject> objects_;
  fs::path dir_;
  std::string savedConfig_;
};

// A modal dialog stepped by a click ends by cancel and by accept; the step
// without a router runs with no plug-in current and puts the index back.
TEST_F(DialogServicesTest, AModalDialogEndsByCancelAndByAccept) {
  struct Case {
    const char* button;
    uint8_t cancelled;
  };
  for (const Case c : {Case{"bCancel", 1}, Case{"bOK", 0}}) {
    SCOPED_TRACE(c.button);
    RunInProcess([&] {
      const int32_t d = OpenForm(1);
      ASSERT_NE(d, 0);
      DialogContext* context = DialogFromId(uint32_t(d));
      ASSERT_NE(context, nullptr);
      context->form->clicks = {"bApply", c.button};
      int16_t pluginDuringStep = -1;
      context->form->onEvent = [&](DialogForm*, ProcessEventRecord*) {
        pluginDuringStep = CurrentTaskUser->host.currentPluginIndex;
      };
      CurrentTaskUser->host.currentPluginIndex = 7;
      ProcessPostEventRecord(Click(WindowOf(d)), GetCurrentProcessNum());
      PluginParamBlock step = Call(203, Block(d));
      EXPECT_EQ(step.result, 0);
      EXPECT_EQ(step.flagB, 0);
      EXPECT_EQ(PText(step.name), "bApply");
      ProcessPostEventRecord(Click(WindowOf(d)), GetCurrentProcessNum());
      step = Call(203, Block(d));
      EXPECT_EQ(step.flagB, 1);
      EXPECT_EQ(step.flagA, c.cancelled);
      EXPECT_EQ(PText(step.name), c.button);
      EXPECT_EQ(pluginDuringStep, 0);
      EXPECT_EQ(CurrentTaskUser->host.currentPluginIndex, 7) << "put back after the last step";
      CurrentTaskUser->host.currentPluginIndex = 0;
      EXPECT_EQ(Call(363, Block(d)).result, 0);
      EXPECT_EQ(Call(202, Block(d)).result, 0);
    });
  }
}

// The filter's step answers in the same two bytes, for the event the
// process got last.
TEST_F(DialogServicesTest, TheFilterStepOfAModelessDialogAnswersTheSameBytes) {
  for (const char* button : {"bCancel", "bOK"}) {
    SCOPED_TRACE(button);
    RunInProcess([&] {
      const int32_t d = OpenForm(4);
      ASSERT_NE(d, 0);
      DialogFromId(uint32_t(d))->form->clicks = {button};
      ProcessPostEventRecord(Click(WindowOf(d)), GetCurrentProcessNum());
      ProcessEventRecord got;
      while (ProcessGetEvent(0xFFFF, &got, 1) != 0 && got.kind != kEventMouseDown) {
      }
      ASSERT_EQ(got.kind, kEventMouseDown);
      const PluginParamBlock b = Call(385, Block(d));
      EXPECT_EQ(b.longOut, 1);
      EXPECT_EQ(b.shortOut, 1);
      EXPECT_EQ(PText(b.name), button);
      EXPECT_EQ(b.flagB, 1);
      EXPECT_EQ(b.flagA, std::string(button) == "bCancel" ? 1 : 0);
      Call(363, Block(d));
      Call(202, Block(d));
    });
  }
}

// 425 ends the dialog: accepted for 0, cancelled otherwise, "+" as its last
// object; a step then answers it ended.
TEST_F(DialogServicesTest, EndingADialogMarksItAcceptedOrCancelled) {
  for (const int32_t how : {0, 1, -3}) {
    RunInProcess([&] {
      const int32_t d = OpenForm(1);
      ASSERT_NE(d, 0);
      PluginParamBlock end = Block();
      end.pointer = uint32_t(d);
      end.paramA = how;
      EXPECT_EQ(Call(425, end).result, 0);
      const DialogEntryFields* fields = DialogFields(DialogFromId(uint32_t(d)));
      EXPECT_EQ(fields->closed, 1);
      EXPECT_EQ(fields->cancelled, how != 0 ? 1 : 0);
      EXPECT_EQ(Name(fields->hitName), "+");
      Call(363, Block(d));
      Call(202, Block(d));
    });
  }
}

// A form no open file holds opens nothing: no context is made, and a given
// one is left as it was.
TEST_F(DialogServicesTest, AMissingFormOpensNothing) {
  EXPECT_EQ(OpenForm(1, 0, 0, "no such form"), 0);
  EXPECT_EQ(engine_.live, 0);
  const int32_t d = Call(200, Block()).paramA;
  ASSERT_NE(d, 0);
  Call(208, [&] {
    PluginParamBlock b = Block(d, "kept");
    b.longOut = 12;
    return b;
  }());
  EXPECT_EQ(OpenForm(1, 0, d, "no such form"), 0);
  EXPECT_EQ(Call(207, Block(d, "kept")).longOut, 12);
  EXPECT_EQ(Call(202, Block(d)).result, 0);
}

// A released or never given reference makes every dialog service refuse
// and do nothing.
TEST_F(DialogServicesTest, AReleasedOrUnknownReferenceIsRefused) {
  const int32_t d = Call(200, Block()).paramA;
  ASSERT_NE(d, 0);
  ASSERT_EQ(Call(202, Block(d)).result, 0);
  for (const int32_t bad : {d, 12345, -1}) {
    SCOPED_TRACE(bad);
    for (const int16_t s : {202, 203, 205, 207, 208, 211, 212, 222, 226, 227, 229,
                            240, 242, 262, 359, 363, 385, 398, 405, 448, 516}) {
      SCOPED_TRACE(s);
      PluginParamBlock b = Block(bad, "v");
      b.longOut = 99;
      EXPECT_EQ(Call(s, b).result, -1);
    }
    PluginParamBlock end = Block();
    end.pointer = uint32_t(bad);
    EXPECT_EQ(Call(425, end).result, -1);
    EXPECT_EQ(OpenForm(1, 0, bad), 0) << "an unknown context to open in";
  }
  EXPECT_EQ(engine_.live, 0);
}

// The element rules of the array services.
TEST_F(DialogServicesTest, ArrayElementsAppendFindAndReadAsTheRulesSay) {
  const int32_t d = Call(200, Block()).paramA;
  ASSERT_NE(d, 0);
  Call(331, Block(d, "texts"));
  for (const char* t : {"one", "two", "three"}) {
    PluginParamBlock b = Block(d, "texts");
    SetPText(b.text, t);
    b.paramB = 3;
    Call(229, b);
  }
  PluginParamBlock full = Block(d, "texts");
  SetPText(full.text, "four");
  full.paramB = 3;
  Call(229, full);
  EXPECT_EQ(Call(242, Block(d, "texts")).paramB, 3) << "229 leaves a full array alone";
  PluginParamBlock second = Block(d, "texts");
  second.paramB = 2;
  EXPECT_EQ(PText(Call(218, second).text), "two");

  Call(239, Block(d, "longs"));
  struct Set {
    int32_t element, value;
  };
  for (const Set s : {Set{-1, 10}, Set{-1, 20}, Set{0, 5}, Set{-1, 30}, Set{9, 40}}) {
    PluginParamBlock b = Block(d, "longs");
    b.paramB = s.element;
    b.paramC = s.value;
    EXPECT_EQ(Call(240, b).result, 0);
  }
  EXPECT_EQ(Call(242, Block(d, "longs")).paramB, 4) << "-1 and beyond the size append";
  for (const Set s : {Set{0, 5}, Set{1, 10}, Set{3, 30}, Set{4, 40}, Set{5, 0}}) {
    PluginParamBlock b = Block(d, "longs");
    b.paramB = s.element;
    EXPECT_EQ(Call(219, b).paramC, s.value) << "element " << s.element;
  }

  // Searches start at element 1 at the least, and answer -1 beyond the end.
  struct Find {
    int16_t service;
    const char* name;
    int32_t start, expected;
  };
  for (const Find f :
       {Find{398, "longs", -4, 3}, Find{398, "longs", 0, 3}, Find{398, "longs", 4, -1},
        Find{398, "longs", 9, -1}, Find{399, "longs", 1, 3}, Find{516, "texts", 0, 3},
        Find{516, "texts", 3, 3}, Find{516, "texts", 4, -1}}) {
    SCOPED_TRACE(std::to_string(f.service) + " from " + std::to_string(f.start));
    PluginParamBlock b = Block(d, f.name);
    b.paramB = f.start;
    b.longOut = 30;
    b.real = 30.0;
    SetPText(b.text, "three");
    EXPECT_EQ(Call(f.service, b).paramB, f.expected);
  }
  // Another kind of variable is left alone.
  PluginParamBlock wrong = Block(d, "texts");
  wrong.paramB = -1;
  wrong.paramC = 1;
  Call(240, wrong);
  EXPECT_EQ(Call(242, Block(d, "texts")).paramB, 3);
  EXPECT_EQ(Call(242, Block(d, "absent")).paramB, -1);
  Call(202, Block(d));
}

// 222 finds an object by its object name when no variable carries the name.
TEST_F(DialogServicesTest, AnObjectRectangleIsFoundByObjectName) {
  DialogFormObject variable;
  variable.type = 9;
  variable.rect = TbxRect{10, 20, 30, 120};
  dialog_test::SetName(variable.objectName, "vObject");
  dialog_test::SetName(variable.variableName, "vName");
  DialogFormObject text;
  text.type = 5;
  text.rect = TbxRect{40, 20, 60, 200};
  dialog_test::SetName(text.objectName, "tLabel");
  objects_ = {variable, text};
  RunInProcess([&] {
    const int32_t d = OpenForm(1);
    ASSERT_NE(d, 0);
    DialogFromId(uint32_t(d))->form->info.pageSet = 1;
    for (const auto& [name, expected] :
         {std::pair{"vName", variable.rect}, std::pair{"tLabel", text.rect}}) {
      SCOPED_TRACE(name);
      TbxRect r{};
      ScopedHostObject rect(HostObjectKind::kRect, &r, sizeof r);
      PluginParamBlock b = Block(d, name);
      b.paramB = int32_t(rect.id());
      EXPECT_EQ(Call(222, b).result, 0);
      EXPECT_EQ(r.top, expected.top);
      EXPECT_EQ(r.left, expected.left);
      EXPECT_EQ(r.bottom, expected.bottom);
      EXPECT_EQ(r.right, expected.right);
    }
    Call(363, Block(d));
    Call(202, Block(d));
  });
}

// Closing a modeless dialog remembers where its window stood, per user,
// unless it was opened in mode 1; the program's resource file is never
// written.
TEST_F(DialogServicesTest, ThePositionIsRememberedUnlessTheModeIsOne) {
  const auto before = fs::last_write_time(QZ_APP_RESOURCE_FILE);
  for (const int16_t mode : {1, 0}) {
    SCOPED_TRACE(mode);
    RunInProcess([&] {
      const int32_t d = OpenForm(4, mode);
      ASSERT_NE(d, 0);
      EXPECT_EQ(HostDialogMode(uint32_t(d)), mode);
      EXPECT_EQ(Call(359, Block(d)).result, 0);
      EXPECT_EQ(Call(202, Block(d)).result, 0);
      EXPECT_EQ(HostDialogMode(uint32_t(d)), 0);
    });
    TbxRect kept{};
    const unsigned char name[] =
        "\x09"
        "doconfirm";
    EXPECT_EQ(ReadDialogPosition(name, &kept), mode != 1);
    if (mode != 1) {
      EXPECT_GT(kept.right, kept.left);
    }
  }
  EXPECT_EQ(fs::last_write_time(QZ_APP_RESOURCE_FILE), before);
  bool userFile = false;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "config"))
    userFile = userFile || e.is_regular_file();
  EXPECT_TRUE(userFile) << "the position lies in the user's configuration folder";
}

// The handle, pointer, frame and cell services: a picture handle is copied
// (the chart disposes of its own after the call), a 32-bit value kept as
// type 11 reads back only from that type, the frames of 215 are left once,
// by their own dialog, or when the dialog is released.
TEST_F(DialogServicesTest, HandlesPointersFramesAndCellsKeepTheirOwners) {
  const int32_t d = Call(200, Block()).paramA;
  const int32_t other = Call(200, Block()).paramA;
  ASSERT_NE(d, 0);
  ASSERT_NE(other, 0);
  TbxHandle picture = TbxHandleNew(4);
  std::memcpy(TbxHandleDeref(picture), "PICT", 4);
  PluginParamBlock set = Block(d, "pic");
  set.pointer = picture.id;
  EXPECT_EQ(Call(213, set).result, 0);
  TbxHandleDispose(picture);
  ValueCell kept;
  ASSERT_TRUE(DialogGetVariable(DialogFromId(uint32_t(d)), "pic", &kept));
  EXPECT_EQ(kept.type, kValPicture);
  ASSERT_TRUE(TbxHandleIsValid(CellDataHandle(kept)));
  EXPECT_EQ(std::memcmp(TbxHandleDeref(CellDataHandle(kept)), "PICT", 4), 0);

  PluginParamBlock pointer = Block(d, "p");
  pointer.longOut = 0x12345678;
  Call(338, pointer);
  EXPECT_EQ(Call(339, Block(d, "p")).longOut, 0x12345678);
  PluginParamBlock asLong = Block(d, "n");
  asLong.longOut = 5;
  Call(208, asLong);
  EXPECT_EQ(Call(339, Block(d, "n")).longOut, 0) << "only a value of type 11";

  // 214 compares names without a dialog.
  PluginParamBlock names = Block(0, "Same");
  SetPText(names.text, "Same");
  EXPECT_EQ(Call(214, names).flagA, 1);
  EXPECT_EQ(Call(214, names).result, 0);

  VQzVariables* before = CurrentLanguageTask()->currentVariables;
  const PluginParamBlock entered = Call(215, Block(d));
  EXPECT_EQ(entered.result, 0);
  EXPECT_EQ(CurrentLanguageTask()->currentVariables, DialogFromId(uint32_t(d))->variables);
  PluginParamBlock wrong = Block(other);
  wrong.paramB = entered.paramB;
  EXPECT_EQ(Call(216, wrong).result, -1) << "another dialog's frame";
  PluginParamBlock leave = Block(d);
  leave.paramB = entered.paramB;
  EXPECT_EQ(Call(216, leave).result, 0);
  EXPECT_EQ(CurrentLanguageTask()->currentVariables, before);
  EXPECT_EQ(Call(216, leave).result, -1) << "a frame is left once";
  // A dialog released while a caller is still inside it puts the process's
  // variables back (they would name the released table otherwise).
  const int32_t gone = Call(200, Block()).paramA;
  const PluginParamBlock inside = Call(215, Block(gone));
  ASSERT_EQ(CurrentLanguageTask()->currentVariables, DialogFromId(uint32_t(gone))->variables);
  Call(202, Block(gone));
  EXPECT_EQ(CurrentLanguageTask()->currentVariables, before);
  PluginParamBlock late = Block(gone);
  late.paramB = inside.paramB;
  EXPECT_EQ(Call(216, late).result, -1);

  ValueCell cell;
  ScopedHostObject registered(HostObjectKind::kValueCell, &cell, sizeof cell);
  PluginParamBlock make = Block(int32_t(registered.id()));
  make.paramB = kValLongArray;
  make.paramC = 3;
  EXPECT_EQ(Call(438, make).result, 0);
  EXPECT_EQ(cell.type, kValLongArray);
  EXPECT_EQ(CellCount(cell), 3);
  EXPECT_EQ(Call(410, Block(int32_t(registered.id()))).result, 0);
  EXPECT_EQ(cell.type, kValUndefined);
  Call(202, Block(d));
  Call(202, Block(other));
}

// Deleting from a position below 1 starts at 1; a text element is replaced
// in place or appended.
TEST_F(DialogServicesTest, ElementsAreDeletedAndTextElementsReplaced) {
  const int32_t d = Call(200, Block()).paramA;
  Call(239, Block(d, "longs"));
  for (int32_t v : {10, 20, 30, 40}) {
    PluginParamBlock b = Block(d, "longs");
    b.paramB = -1;
    b.paramC = v;
    Call(240, b);
  }
  PluginParamBlock del = Block(d, "longs");
  del.paramB = 0;
  del.paramC = 2;
  Call(243, del);
  EXPECT_EQ(Call(242, Block(d, "longs")).paramB, 2);
  PluginParamBlock first = Block(d, "longs");
  first.paramB = 1;
  EXPECT_EQ(Call(219, first).paramC, 30);

  Call(331, Block(d, "texts"));
  uint8_t text[256];
  ScopedHostObject buffer(HostObjectKind::kBuffer, text, sizeof text);
  for (const auto& [at, t] : {std::pair{-1, "a"}, std::pair{-1, "b"}, std::pair{1, "A"}}) {
    SetPText(text, t);
    PluginParamBlock b = Block(d, "texts");
    b.paramB = at;
    b.pointer = buffer.id();
    EXPECT_EQ(Call(332, b).result, 0);
  }
  EXPECT_EQ(Call(242, Block(d, "texts")).paramB, 2);
  for (const auto& [at, t] : {std::pair{1, "A"}, std::pair{2, "b"}}) {
    PluginParamBlock b = Block(d, "texts");
    b.paramB = at;
    EXPECT_EQ(PText(Call(218, b).text), t);
  }
  Call(202, Block(d));
}

// 333 fills the caller's handle with an element, or empties it outside the
// array; 393 hands the value to the form's setter for the object name.
TEST_F(DialogServicesTest, AnElementGoesIntoTheCallersHandleAndTheSetterReachesTheForm) {
  RunInProcess([&] {
    const int32_t d = OpenForm(1);
    ASSERT_NE(d, 0);
    Call(331, Block(d, "texts"));
    PluginParamBlock add = Block(d, "texts");
    SetPText(add.text, "hello");
    add.paramB = 5;
    Call(229, add);
    const TbxHandle h = TbxHandleNew(2);
    for (const auto& [at, expected] : {std::pair{1, "hello"}, std::pair{2, ""}}) {
      PluginParamBlock b = Block(d, "texts");
      b.paramB = at;
      b.pointer = h.id;
      EXPECT_EQ(Call(333, b).result, 0);
      EXPECT_EQ(
          std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h))),
          expected);
    }
    TbxHandleDispose(h);
    PluginParamBlock gone = Block(d, "texts");
    gone.pointer = h.id;
    EXPECT_EQ(Call(333, gone).result, -1) << "a disposed handle";

    PluginParamBlock apply = Block(d, "bOK");
    apply.paramB = 3;
    Call(393, apply);
    const std::vector<std::string>& log = DialogFromId(uint32_t(d))->form->log;
    EXPECT_NE(std::find(log.begin(), log.end(), "apply 0:0 bOK=3"), log.end());
    Call(363, Block(d));
    Call(202, Block(d));
  });
}

// What the test's event router heard: dialog, event number, object name.
std::vector<std::string> gRouted;
void TestRouter(uint32_t dialog, const TbxEvent* event, TbxConstPString name, int16_t number) {
  gRouted.push_back(std::to_string(dialog) + " " + std::to_string(number) + " " +
                    std::to_string(event->what) + " " + PText(name));
}

// The bound value belongs to its dialog and goes with it; 381 runs the
// dialog on an event the caller gives and tells its router, which a
// released router id no longer reaches.
TEST_F(DialogServicesTest, TheBoundValueAndOneGivenEvent) {
  gRouted.clear();
  const uint32_t router = HostObjectRegister(HostObjectKind::kDialogEventRouter,
                                             reinterpret_cast<void*>(&TestRouter), 0);
  RunInProcess([&] {
    const int32_t d = OpenForm(1);
    ASSERT_NE(d, 0);
    EXPECT_EQ(Call(259, Block(d)).paramB, 0);
    PluginParamBlock bind = Block(d);
    bind.paramB = 4711;
    Call(258, bind);
    EXPECT_EQ(Call(259, Block(d)).paramB, 4711);
    DialogFromId(uint32_t(d))->form->clicks = {"bOK"};
    const TbxHandle h = TbxHandleNew(int32_t(sizeof(ProcessEventRecord)));
    const ProcessEventRecord click = Click(WindowOf(d));
    std::memcpy(TbxHandleDeref(h), &click, sizeof click);
    PluginParamBlock run = Block(d);
    run.paramB = int32_t(h.id);
    run.paramC = int32_t(router);
    run = Call(381, run);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.flagB, 1);
    EXPECT_EQ(run.flagA, 1) << "the accept button ended it";
    EXPECT_EQ(gRouted, (std::vector<std::string>{std::to_string(d) + " 4 1 bOK"}));
    HostObjectRelease(router);
    DialogFromId(uint32_t(d))->form->clicks = {"bOK"};
    Call(381, run);
    EXPECT_EQ(gRouted.size(), 1u) << "a released router is not called";
    TbxHandleDispose(h);
    Call(363, Block(d));
    Call(202, Block(d));
    const int32_t next = Call(200, Block()).paramA;
    EXPECT_EQ(Call(259, Block(next)).paramB, 0);
    Call(202, Block(next));
  });
}

// 264 hands the text, shell characters and all, to the desktop as one
// argument; 'URL ' opens nothing.
TEST_F(DialogServicesTest, ADocumentIsHandedOverAsOneArgument) {
  tbx::SetShellOpenRecording(true);
  const std::string text = "/tmp/a b;rm -rf x $(y).txt";
  const TbxHandle h = TbxHandleNew(int32_t(text.size()));
  std::memcpy(TbxHandleDeref(h), text.data(), text.size());
  PluginParamBlock b = Block();
  b.pointer = h.id;
  b.paramA = int32_t(TbxFourCC("URL "));
  EXPECT_EQ(Call(264, b).result, 0);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty());
  b.paramA = 0;
  EXPECT_EQ(Call(264, b).result, 0);
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 1u);
  ASSERT_EQ(tbx::ShellOpenCalls()[0].argv.size(), 2u);
  EXPECT_EQ(tbx::ShellOpenCalls()[0].argv[1], text);
  TbxHandleDispose(h);
  EXPECT_EQ(Call(264, b).result, -1) << "a disposed handle";
  tbx::SetShellOpenRecording(false);
}

}  // namespace
