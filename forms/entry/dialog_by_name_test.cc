// A dialog form of the program's resource chain run by its name, as the
// program runs it: the forms installed, the dialog's window opened by the
// windows layer, a click on its accepting button ending the modal loop.
#include "language/dialogs/dialog_window_test_support.h"
#include "forms/entry/dialog_by_name.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/entry/entry_related.h"
#include "forms/entry/standard_actions.h"
#include "forms/records/form_records.h"
#include "processes/event_queues.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/forms/flat_form_test_support.h"
#include "language/variables/language_process_test_support.h"
#include "language/variables/language_task.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_screen.h"
#include "platform/x11/x11_display.h"
#include "tests/golden.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/typed_windows.h"
#include "language/runtime/runtime_files.h"
#include "tests/dialog_person_run.h"
#include "tests/x11_session.h"

namespace {

// A button of the flat form layout at a rectangle, with a standard action.
void Button(formtest::FlatForm& f, const std::string& name, uint8_t subKind, uint8_t action,
            TbxRect r) {
  f.Kind(9).Body(40, r.top, r.left, r.bottom, r.right);
  f.b[f.b.size() - 40 + (kVarSubKind - kObjRect)] = subKind;
  f.b[f.b.size() - 40 + (kVarAction - kObjRect)] = action;
  f.U16(0).Str(name).U16(0);
}

class DialogByName : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    // The form lives in a resource file of the test's own, in the chain.
    folder_ = std::filesystem::temp_directory_path() /
              ("qz_dialog_by_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    TbxFileSpec own;
    own.volume = kTbxVolume;
    int32_t folder = 0;
    ASSERT_EQ(TbxFolderIdOfPath(folder_.string(), &folder), kNoErr);
    own.folder = folder;
    own.name[0] = 9;
    std::memcpy(own.name + 1, "Forms.rsr", 9);
    TbxResourceFileCreateSpec(own, 0, 0, -1);
    ownRef_ = TbxResourceFileOpenSpec(own, kTbxReadWritePerm);
    ASSERT_GT(ownRef_, 0);
    formtest::FlatForm f = formtest::Head(1);
    Button(f, "bCancel", kVarKindButton, kActionCancel, TbxRect{60, 20, 84, 100});
    Button(f, "bOK", kVarKindDefaultButton, kActionAccept, TbxRect{60, 120, 84, 200});
    const std::vector<uint8_t> bytes = f.End().b;
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("FOQz"), 7100,
                   reinterpret_cast<const unsigned char*>("\x07"
                                                          "Confirm"));
    ASSERT_TRUE(
        TbxResourceGetNamed(TbxFourCC("FOQz"), reinterpret_cast<const unsigned char*>("\x07"
                                                                                      "Confirm")));
  }
  void TearDown() override {
    if (ownRef_ > 0) TbxResourceFileClose(ownRef_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }
  std::filesystem::path folder_;
  int16_t ownRef_ = 0;

  // Runs the dialog with a click posted at a point of its content (window
  // coordinates), the window placed where the test knows it.
  DialogRunResult RunWithClickAt(TbxPoint local, bool* accepted) {
    DialogRunResult result;
    RunInProcess([&] {
      const TbxNativeWindow w =
          TbxWindowNew(TbxRect{100, 100, 200, 320}, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      const TbxRect content = TbxWindowContentRect(w);
      ProcessEventRecord click;
      click.kind = kEventMouseDown;
      click.where = TbxPoint{int16_t(content.top + local.v), int16_t(content.left + local.h)};
      ProcessPostEventRecord(click, GetCurrentProcessNum());
      *accepted = RunDialogByName(reinterpret_cast<const unsigned char*>("\x07"
                                                                         "Confirm"),
                                  &result);
    });
    return result;
  }
};

std::string Name(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST_F(DialogByName, AClickOnTheAcceptingButtonAnswersTrue) {
  bool accepted = false;
  const DialogRunResult r = RunWithClickAt(TbxPoint{70, 160}, &accepted);
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(Name(r.hitName), "bOK");
}

TEST_F(DialogByName, TheCancellingButtonAnswersFalse) {
  bool accepted = true;
  const DialogRunResult r = RunWithClickAt(TbxPoint{70, 60}, &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(Name(r.hitName), "bCancel");
}

TEST_F(DialogByName, NoSuchFormAnswersFalseAtOnce) {
  bool accepted = true;
  RunInProcess(
      [&] { accepted = RunDialogByName(reinterpret_cast<const unsigned char*>("\x07Missing")); });
  EXPECT_FALSE(accepted);
}

// A dialog that disables its accepting button, before its form loads (the
// variable not made yet) or after: a click on it and Return do nothing, and
// the dialog ends with the next click, on Cancel; enabled again it accepts.
TEST_F(DialogByName, ADisabledAcceptingButtonTakesNoClickNorReturn) {
  struct Case {
    bool beforeLoad;
    bool enableAgain;
    bool accepted;
  } cases[] = {{true, false, false}, {false, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "before load " << c.beforeLoad << " enabled again " << c.enableAgain);
    DialogRunResult r;
    RunInProcess([&] {
      const TbxNativeWindow w =
          TbxWindowNew(TbxRect{100, 100, 200, 320}, nullptr, false, 0, kTbxWindowInFront, false, 0);
      CurrentLanguageTask()->nextDialogWindow = w;
      const unsigned char* name = reinterpret_cast<const unsigned char*>(
          "\x07"
          "Confirm");
      DialogContext* dialog = nullptr;
      if (c.beforeLoad) {
        dialog = NewDialogContext(true);
        EnableVariableByName(dialog, "bOK", false);
      }
      dialog = OpenDialogByPName(name, name, TbxRect{0, 0, 0, kDialogUnplacedRight}, 1, 0, false,
                                 dialog, false);
      ASSERT_NE(dialog, nullptr);
      if (!c.beforeLoad) EnableVariableByName(dialog, "bOK", false);
      if (c.enableAgain) EnableVariableByName(dialog, "bOK", true);
      const TbxRect content = TbxWindowContentRect(w);
      auto click = [&](int16_t h, int16_t v) {
        ProcessEventRecord e;
        e.kind = kEventMouseDown;
        e.where = TbxPoint{int16_t(content.top + v), int16_t(content.left + h)};
        ProcessPostEventRecord(e, GetCurrentProcessNum());
      };
      click(160, 70);
      ProcessEventRecord ret;
      ret.kind = kEventKeyDown;
      ret.message = 13;
      ProcessPostEventRecord(ret, GetCurrentProcessNum());
      click(60, 70);
      while (!DialogStep(dialog, r.hitName, &r.cancelled, nullptr)) {
      }
      CloseDialogContext(dialog, false);
    });
    EXPECT_EQ(!r.cancelled, c.accepted);
    EXPECT_EQ(Name(r.hitName), c.accepted ? "bOK" : "bCancel");
  }
}

// The program's question whether to create a missing related record:
// Return presses Create, Escape Cancel.
TEST_F(DialogByName, TheLinkedRecordQuestionAnswersItsButtons) {
  for (const uint8_t key : {uint8_t(13), uint8_t(27)}) {
    SCOPED_TRACE(int(key));
    bool answer = key != 13;
    RunInProcess([&] {
      CurrentLanguageTask()->nextDialogWindow =
          TbxWindowNew(TbxRect{100, 100, 220, 460}, nullptr, false, 0, kTbxWindowInFront, false, 0);
      ProcessEventRecord press;
      press.kind = kEventKeyDown;
      press.message = key;
      ProcessPostEventRecord(press, GetCurrentProcessNum());
      answer = AskCreateLinkedRecord(1);
    });
    EXPECT_EQ(answer, key == 13);
  }
}

// The same dialog on a real X server (CI's Xvfb; skipped without DISPLAY):
// what the server shows of it is what the form drew, pixel for pixel, and
// equals its golden; a click sent through the server ends the modal loop
// with the accepting button's name.
class DialogOnX11 : public testsupport::OnX11<testsupport::DialogPersonRuns<DialogByName>> {};

struct Shown {
  TbxRaster drawn;
  TbxRaster read;
  bool ok = false;
};

// At the close: the dialog's content as the program composes the screen
// (the window's drawing and its grow box), and as the server shows it.
void ReadBack(DialogContext* dialog, void* data) {
  auto* shown = static_cast<Shown*>(data);
  const TbxRect content = TbxWindowContentRect(DialogFields(dialog)->window);
  tbx::X11PresentNow();
  TbxRaster composed, screen;
  if (TbxScreenCompose(&composed) != kNoErr || !tbx::X11ReadWindow(&screen)) return;
  testsupport::CropRaster(composed, content, &shown->drawn);
  testsupport::CropRaster(screen, content, &shown->read);
  shown->ok = true;
}

TEST_F(DialogOnX11, AClickThroughTheServerAcceptsTheDialogItShows) {
  Shown shown;
  // The click comes from outside, a moment after the dialog shows; on a
  // loaded machine the dialog can show later than that, so the click is
  // sent again (once the dialog is gone it lands on the empty frame).
  const testsupport::PersonRun& run = RunDialogWithPerson(
      reinterpret_cast<const unsigned char*>("\x07"
                                             "Confirm"),
      TbxRect{100, 100, 200, 320},
      [](TbxNativeWindow w) {
        const std::string clickOnce = testsupport::PointerTo(w, 160, 70) + " click 1";
        return clickOnce + "; sleep 3; " + clickOnce;
      },
      20, &ReadBack, &shown);
  ASSERT_TRUE(run.done);
  EXPECT_TRUE(run.accepted);
  EXPECT_EQ(Name(run.result.hitName), "bOK");
  ASSERT_TRUE(shown.ok);
  int64_t differing = 0;
  for (size_t i = 0; i < shown.read.pixels.size(); ++i)
    differing += (shown.read.pixels[i] & 0xFFFFFF) != (shown.drawn.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(MatchesGolden(shown.read, "forms/dialog_x11"));
}

// Typing into a dialog on the X server: keys sent through the server fill
// the first entry area through its filter (digits only), Tab moves to the
// second, Return presses the default button, and the dialog closes with
// what was typed in its variables, its areas showing the texts whole.
class TypingOnX11 : public DialogOnX11 {
 protected:
  void SetUp() override {
    DialogOnX11::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    formtest::FlatForm f = formtest::Head(1);
    Area(f, "vCode", "&9", TbxRect{16, 20, 36, 200});
    Area(f, "vNote", "", TbxRect{44, 20, 64, 200});
    Button(f, "bOK", kVarKindDefaultButton, kActionAccept, TbxRect{72, 120, 96, 200});
    const std::vector<uint8_t> bytes = f.End().b;
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("FOQz"), 7101,
                   reinterpret_cast<const unsigned char*>("\x04"
                                                          "Code"));
  }
  // An enterable area that takes the focus, with an entry filter.
  static void Area(formtest::FlatForm& f, const std::string& name, const std::string& filter,
                   TbxRect r) {
    f.Kind(9).Body(40, r.top, r.left, r.bottom, r.right);
    f.b[f.b.size() - 40 + (kVarSubKind - kObjRect)] = kVarKindEnterable;
    f.b[f.b.size() - 40 + (kVarFocusable - kObjRect)] = 1;
    f.b[f.b.size() - 40 + (kVarTabFocus - kObjRect)] = 1;
    std::vector<uint8_t> block(68, 0);
    block[34] = 1;  // enterable
    f.U16(0).Str(name).U16(1).Bytes(block).Str(filter);
  }
};

struct Typed {
  unsigned char code[256] = {};
  unsigned char note[256] = {};
  Shown shown;
};

// At the close: what was typed, and the dialog as the server shows it.
void ReadVariables(DialogContext* dialog, void* data) {
  auto* typed = static_cast<Typed*>(data);
  DialogGetStringVariable(dialog, "vCode", typed->code);
  DialogGetStringVariable(dialog, "vNote", typed->note);
  ReadBack(dialog, &typed->shown);
}

TEST_F(TypingOnX11, KeysThroughTheServerFillTheAreasAndReturnAccepts) {
  Typed typed;
  const testsupport::PersonRun& run = RunDialogWithPerson(
      reinterpret_cast<const unsigned char*>("\x04"
                                             "Code"),
      TbxRect{100, 100, 220, 320},
      [](TbxNativeWindow) {
        const std::string window = std::to_string(tbx::X11WindowId());
        return "xdotool type --window " + window + " 1a2b3; xdotool key --window " + window +
               " Tab; xdotool type --window " + window + " Qypg; xdotool key --window " + window +
               " Return";
      },
      15, &ReadVariables, &typed);
  ASSERT_TRUE(run.done);
  EXPECT_TRUE(run.accepted);
  EXPECT_EQ(Name(run.result.hitName), "bOK");
  EXPECT_EQ(Name(typed.code), "123");
  EXPECT_EQ(Name(typed.note), "Qypg");
  // The server shows the areas as the form drew them (their texts whole, as
  // the fixture dialog's golden records them); the caret blinks, so there
  // is no golden of this one.
  ASSERT_TRUE(typed.shown.ok);
  int64_t differing = 0;
  for (size_t i = 0; i < typed.shown.read.pixels.size(); ++i)
    differing +=
        (typed.shown.read.pixels[i] & 0xFFFFFF) != (typed.shown.drawn.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
}

}  // namespace
