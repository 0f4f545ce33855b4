// The framework's dialog base (VDialQz) on the real host entry, dialog
// contexts and forms: a modal and a modeless run of forms of the program's
// file with their hooks in order, what the requests carry (modes, the
// re-tagging, cuts of names and texts, pages), the loop's end rules and the
// event router's choices.  The engine's entry records each request on its
// way to the host entry, and a test may answer one itself.
#include "gui/dialogs/vdialqz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "forms/start/forms_start.h"
#include "gui/engine/vengine.h"
#include "gui/frames/key_switch.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/values/vshape.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "language/variables/language_process_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "resources/pseudo/resource_access.h"
#include "shell/windows/menu_bars.h"
#include "shell/windows/window_hooks.h"
#include "tests/golden.h"

namespace {

struct Request {
  int16_t service;
  PluginParamBlock block;  // as sent
};

std::vector<Request>* gSent = nullptr;
// A test's own answer to a request: true when it answered.
std::function<bool(int16_t, PluginParamBlock*)> gAnswer;

void RecordingEntry(int16_t service, PluginParamBlock* block) {
  if (gSent != nullptr) gSent->push_back({service, *block});
  if (gAnswer && gAnswer(service, block)) return;
  PluginCallback(service, block);
}

VText Text(const std::string& s) {
  VText t;
  t.FromCString(s.c_str(), kEncodingMacRoman);
  return t;
}
std::string Str(const VString& s) {
  char buffer[600] = {};
  s.ToCString(buffer, sizeof buffer, kEncodingMacRoman);
  return buffer;
}

// A dialog that writes down every hook the framework calls.
class LoggingDialog : public VDialQz {
 public:
  LoggingDialog(const char* form, std::vector<std::string>* log)
      : VDialQz(nullptr, Text(form), true), log_(log) {}
  ~LoggingDialog() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  bool Init() override {
    log_->push_back("Init");
    if (onInit) onInit(this);
    return initAnswer;
  }
  bool OnOpened() override {
    log_->push_back("OnOpened");
    if (onOpened) onOpened(this);
    return true;
  }
  void OnObjectEvent(const VString& name, int16_t) override {
    log_->push_back("Event " + Str(name));
    if (onEvent) onEvent(this, Str(name));
  }
  bool CanAccept(const VString&, int16_t) override {
    log_->push_back("CanAccept");
    return acceptAnswer;
  }
  bool CanCancel(const VString&, int16_t) override {
    log_->push_back("CanCancel");
    return true;
  }
  bool OnAccepted() override {
    log_->push_back("OnAccepted");
    return true;
  }
  void OnClosed() override { log_->push_back("OnClosed"); }
  void OnDisposing() override { log_->push_back("OnDisposing"); }
  void OnStandardItem1() override { log_->push_back("Item1"); }
  void OnStandardItem3() override { log_->push_back("Item3"); }
  void OnStandardItem7() override { log_->push_back("Item7"); }
  void OnMenuItem(int16_t menu, int16_t item) override {
    log_->push_back("Menu " + std::to_string(menu) + " " + std::to_string(item));
  }
  void OnObjectClick(const VString& name, int16_t, int16_t h, int16_t v, bool, bool,
                     bool) override {
    log_->push_back("Click " + Str(name) + " " + std::to_string(h) + "," + std::to_string(v));
  }
  void OnHostEvent17(const VString&, int16_t, const VKeySwitch& key) override {
    log_->push_back("Key " + std::to_string(key.GetChar()));
  }

  bool initAnswer = true;
  bool acceptAnswer = true;
  bool* deleted_ = nullptr;
  std::function<void(LoggingDialog*)> onInit;
  std::function<void(LoggingDialog*)> onOpened;
  std::function<void(LoggingDialog*, const std::string&)> onEvent;

 private:
  std::vector<std::string>* log_;
};

class HostFormDialog : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    savedEngine_ = gEngine;
    gEngine = new VEngine(&RecordingEntry);
    gSent = &sent_;
  }
  void TearDown() override {
    gSent = nullptr;
    gAnswer = nullptr;
    delete gEngine;
    gEngine = savedEngine_;
    if (madeMgr_) DeleteGlobalMemoryMgr();
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }

  // A click at (h, v) of the dialog's window, for the running process.
  static void PostClick(const VDialQz* dialog, int16_t h, int16_t v) {
    PostClickIn(dialog->GetWindow(), h, v);
  }

  std::vector<const Request*> SentOf(int16_t service) const {
    std::vector<const Request*> out;
    for (const Request& r : sent_)
      if (r.service == service) out.push_back(&r);
    return out;
  }

  std::vector<Request> sent_;
  std::vector<std::string> log_;
  VEngine* savedEngine_ = nullptr;
  bool madeMgr_ = false;
};

// Inside the buttons of the forms (window coordinates).
constexpr int16_t kIgnoreH = 360, kIgnoreV = 22;  // "Spelling": butIgnore
constexpr int16_t kConfirmOkH = 300, kConfirmOkV = 116;
constexpr int16_t kConfirmCancelH = 210, kConfirmCancelV = 116;

// The modal run on the spelling form: the hooks in order, every kind of
// variable and array set before the form shows (Init) and read back once it
// is open, and the window as drawn.
TEST_F(HostFormDialog, ModalRunCallsTheHooksInOrderAndKeepsTheVariables) {
  TbxRaster shown;
  std::vector<std::string> readBack;
  bool accepted = false;
  RunInProcess([&] {
    LoggingDialog dialog("Spelling", &log_);
    dialog.onInit = [&](LoggingDialog* d) {
      d->SetVariableFromText("vWrongWord", Text("teh"));
      d->SetVariableFromText("vCorrectWord", Text("the"));
      d->NewTextArray("ListSuggestions");
      for (const char* w : {"the", "ten", "tea"})
        d->AppendArrayText("ListSuggestions", 10, Text(w));
      d->SetVariableLong("vLong", -70000);
      d->SetVariableReal("vReal", 2.5);
      d->SetVariableDate("vDate", DateRec{31, 12, 2026});
      d->NewStringArray("aStrings");
      d->AppendArrayText("aStrings", 10, Text("one"));
      d->ResetArrayVariable("aLongs");
      d->SetArrayNumber("aLongs", -1, 41);
      d->SetArrayNumber("aLongs", -1, 42);
      d->SetVariableLongText("vLongText", Text(std::string(400, 'z')), 0);
    };
    dialog.onOpened = [&](LoggingDialog* d) {
      VText t;
      d->GetVariableAsText("vWrongWord", &t);
      readBack.push_back(Str(t));
      readBack.push_back(std::to_string(d->GetVariableNumber("vLong")));
      readBack.push_back(std::to_string(d->GetArraySize("ListSuggestions")));
      d->GetArrayText("ListSuggestions", 2, &t);
      readBack.push_back(Str(t));
      readBack.push_back(std::to_string(d->FindArrayText("ListSuggestions", Text("tea"), 1)));
      readBack.push_back(std::to_string(d->GetArrayNumber("aLongs", 2)));
      d->GetArrayText("aStrings", 1, &t);
      readBack.push_back(Str(t));
      VText longText;
      d->GetVariableLongText("vLongText", &longText);
      readBack.push_back(std::to_string(longText.GetLength()));
      d->DeleteArrayElements("aLongs", 1, 1);
      readBack.push_back(std::to_string(d->GetArraySize("aLongs")));
      VRect rect;
      d->GetObjectRect("butIgnore", &rect);
      readBack.push_back(std::to_string(rect.GetLeft()) + "," + std::to_string(rect.GetTop()) +
                         " " + std::to_string(rect.GetWidth()));
      PostClick(d, kIgnoreH, kIgnoreV);
    };
    dialog.onEvent = [&](LoggingDialog* d, const std::string& name) {
      if (name != "butIgnore") return;
      shown = *TbxPortRaster(TbxWindowPort(d->GetWindow()));
      d->Accept();
    };
    accepted = dialog.Open(0, 0);
  });
  EXPECT_TRUE(accepted);
  // The router hears of the click (the point in the button) before the
  // step's answer reaches the object's hook.
  const std::vector<std::string> kHooks = {
      "Init", "OnOpened", "Click butIgnore 48,10", "Event butIgnore", "OnAccepted", "OnClosed"};
  EXPECT_EQ(log_, kHooks);
  const std::vector<std::string> kValues = {"teh", "-70000", "3",   "ten", "3",
                                            "42",  "one",    "400", "1",   "312,12 100"};
  EXPECT_EQ(readBack, kValues);
  // The context was made with own variables and the form closed by 363.
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.front().service, kDialNewOwnContext);
  EXPECT_EQ(SentOf(kDialCloseForm).size(), 1u);
  EXPECT_TRUE(MatchesGolden(shown, "forms/spelling_dialog"));
}

// A hook's no to an accepting end keeps the loop; the cancel after it ends
// the dialog cancelled.
TEST_F(HostFormDialog, CanAcceptFalseKeepsTheLoopUntilACancel) {
  bool accepted = true;
  RunInProcess([&] {
    LoggingDialog dialog("doconfirm", &log_);
    dialog.acceptAnswer = false;
    dialog.onOpened = [&](LoggingDialog* d) {
      PostClick(d, kConfirmOkH, kConfirmOkV);
      PostClick(d, kConfirmCancelH, kConfirmCancelV);
    };
    accepted = dialog.Open(0, 0);
  });
  EXPECT_FALSE(accepted);
  const std::vector<std::string> kHooks = {"Init",          "OnOpened",  "Click bOK 35,11",
                                           "Event bOK",     "CanAccept", "Click bCancel 35,11",
                                           "Event bCancel", "CanCancel", "OnClosed"};
  EXPECT_EQ(log_, kHooks);
}

// The modeless run on the spelling form: the filter installed, the click
// reaching it through the registered dialogs' dispatch, the dialog closing
// and deleting itself when its hook accepts.
TEST_F(HostFormDialog, ModelessRunGoesThroughTheEventFilter) {
  bool deleted = false;
  bool running = false;
  RunInProcess([&] {
    auto* dialog = new LoggingDialog("Spelling", &log_);
    dialog->deleted_ = &deleted;
    dialog->onOpened = [](LoggingDialog* d) { d->SetVariableFromText("vWrongWord", Text("wrd")); };
    dialog->onEvent = [](LoggingDialog* d, const std::string& name) {
      if (name == "butIgnore") d->Accept();
    };
    running = dialog->OpenInHost(0, false);
    ASSERT_TRUE(running);
    PostClick(dialog, kIgnoreH, kIgnoreV);
    for (int i = 0; i < 20 && !deleted; ++i) {
      ProcessEventRecord event;
      ProcessGetEvent(kEventMaskAll, &event, 0);
      DispatchEventToDialog(&event);
    }
  });
  EXPECT_TRUE(deleted);
  const std::vector<std::string> kHooks = {
      "Init", "OnOpened", "Click butIgnore 48,10", "Event butIgnore", "OnClosed", "OnDisposing"};
  EXPECT_EQ(log_, kHooks);
  ASSERT_EQ(SentOf(kDialInstallFilter).size(), 1u);
  EXPECT_EQ(uint32_t(SentOf(kDialInstallFilter)[0]->block.paramC), TbxFourCC("DLQz"));
  EXPECT_EQ(SentOf(kDialCloseRemembering).size(), 1u);
  EXPECT_EQ(SentOf(kDialRelease).size(), 1u);
}

// What the show request carries, and what a refusal or Init's no sends.
TEST_F(HostFormDialog, ModesRetaggingAndRefusals) {
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    if (service != kDialOpenForm) return false;
    block->paramA = 0;  // refused
    return true;
  };
  struct Case {
    int16_t mode;
    int16_t sent;
  };
  for (const Case& c : {Case{7, 1}, Case{-1, 1}, Case{2, 2}, Case{0, 0}}) {
    sent_.clear();
    LoggingDialog dialog("Spelling", &log_);
    EXPECT_FALSE(dialog.Open(0, c.mode));
    ASSERT_EQ(SentOf(kDialOpenForm).size(), 1u);
    EXPECT_EQ(int(SentOf(kDialOpenForm)[0]->block.shortOut), c.sent) << c.mode;
    EXPECT_EQ(int(SentOf(kDialOpenForm)[0]->block.paramC), 5) << "kind 5 when none was chosen";
    EXPECT_TRUE(SentOf(kDialRetag).empty());
  }
  sent_.clear();
  {
    LoggingDialog dialog("Spelling", &log_);
    EXPECT_FALSE(dialog.Open(77, 1));
    const auto retags = SentOf(kDialRetag);
    ASSERT_EQ(retags.size(), 2u);
    EXPECT_EQ(int(retags[0]->block.flagA), 0);
    EXPECT_EQ(int(retags[1]->block.flagA), 1);
    EXPECT_EQ(int(retags[0]->block.paramA), 77);
    EXPECT_EQ(uint32_t(retags[0]->block.paramB), TbxFourCC("DLQz"));
    EXPECT_TRUE(SentOf(kDialCloseForm).empty());
  }
  sent_.clear();
  log_.clear();
  {
    LoggingDialog dialog("Spelling", &log_);
    dialog.initAnswer = false;
    EXPECT_FALSE(dialog.Open(77, 1));
    EXPECT_TRUE(SentOf(kDialRetag).empty());
    EXPECT_TRUE(SentOf(kDialOpenForm).empty());
    EXPECT_EQ(log_, (std::vector<std::string>{"Init", "OnClosed"}));
    sent_.clear();
    EXPECT_FALSE(dialog.OpenInHost(0, false));
    EXPECT_EQ(SentOf(kDialCloseUnshown).size(), 1u);
  }
}

// A name beginning with '+' ("+++": the window was resized) reaches no
// hook, but the end of the dialog reported in the same step still counts.
TEST_F(HostFormDialog, PlusNamesCallNoHookButTheEndCounts) {
  int steps = 0;
  gAnswer = [&](int16_t service, PluginParamBlock* block) {
    if (service == kDialOpenForm) {
      block->paramA = block->paramD;
      return true;
    }
    if (service == kDialStep) {
      ++steps;
      block->name[0] = 3;
      std::memcpy(block->name + 1, "+++", 3);
      block->flagB = steps == 2 ? 1 : 0;  // ended (accepted) on the second step
      return true;
    }
    return service == kDialWindow || service == kDialCloseForm;
  };
  LoggingDialog dialog("Spelling", &log_);
  EXPECT_TRUE(dialog.Open(0, 0));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"Init", "OnOpened", "CanAccept", "OnAccepted", "OnClosed"}));
}

// Texts, titles, form names and names are cut to what their fields take;
// the page -1 goes sign-extended; the window kind of a shown dialog stays.
TEST_F(HostFormDialog, CutsPagesAndWindowKinds) {
  LoggingDialog dialog("Spelling", &log_);
  const std::string longText(300, 'a');
  const std::string longName(100, 'n');
  dialog.SetVariableFromText(longName.c_str(), Text(longText));
  dialog.AppendArrayText("ListSuggestions", 10, Text(longText));
  dialog.FindArrayText("ListSuggestions", Text(longText), 1);
  dialog.SetCurrentPage(-1);
  ASSERT_EQ(SentOf(kDialSetText).size(), 1u);
  const PluginParamBlock& set = SentOf(kDialSetText)[0]->block;
  EXPECT_EQ(int(set.text[0]), 255);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(set.name)), 81u);
  EXPECT_EQ(int(SentOf(kDialAppendText)[0]->block.text[0]), 254);
  EXPECT_EQ(int(SentOf(kDialFindArrayText)[0]->block.text[0]), 254);
  EXPECT_EQ(uint32_t(SentOf(kDialSetPage)[0]->block.paramB), 0xFFFFFFFFu);

  gAnswer = [](int16_t service, PluginParamBlock* block) {
    if (service != kDialOpenForm) return false;
    block->paramA = 0;
    return true;
  };
  LoggingDialog named((std::string(300, 'f')).c_str(), &log_);
  named.SetTitle(Text(std::string(100, 't')));
  named.Open(0, 0);
  const PluginParamBlock& show = SentOf(kDialOpenForm).back()->block;
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(show.text)), 254u);
  EXPECT_EQ(int(show.name[0]), 79);

  // Kinds: 5 with no flags gives 4; 6 with both 734; a shown dialog keeps its.
  struct Kind {
    int16_t type;
    bool a, b;
    int16_t kind;
  };
  for (const Kind& k :
       {Kind{1, false, false, 1}, Kind{2, false, false, 5}, Kind{5, false, false, 4},
        Kind{5, true, true, 8}, Kind{6, true, true, 734}, Kind{7, false, false, 722}}) {
    dialog.SetWindowType(k.type, k.a, k.b, 0);
    EXPECT_EQ(dialog.GetWindowKind(), k.kind) << k.type;
  }
  gAnswer = nullptr;
  RunInProcess([&] {
    LoggingDialog shownDialog("doconfirm", &log_);
    shownDialog.onOpened = [](LoggingDialog* d) {
      d->SetWindowType(2, false, false, 0);
      EXPECT_EQ(d->GetWindowKind(), -1);
      EXPECT_EQ(d->GetShowByte(), 1);
      PostClick(d, kConfirmOkH, kConfirmOkV);
    };
    shownDialog.Open(0, 0);
  });
}

// The dialog's arrays sorted together by the first, in either order, on the
// dialog's own variables (553).
TEST_F(HostFormDialog, SortDialogArraysSortsTheArraysTogether) {
  LoggingDialog dialog("Spelling", &log_);
  auto contents = [&] {
    std::string out;
    VText t;
    for (int32_t i = 1; i <= dialog.GetArraySize("aNames"); ++i) {
      dialog.GetArrayText("aNames", i, &t);
      out += Str(t) + "=" + std::to_string(dialog.GetArrayNumber("aAges", i)) + " ";
    }
    return out;
  };
  dialog.NewTextArray("aNames");
  dialog.ResetArrayVariable("aAges");
  for (const auto& [name, age] : {std::pair{"Cy", 30}, std::pair{"Ada", 40}, std::pair{"Bo", 20}}) {
    dialog.AppendArrayText("aNames", 10, Text(name));
    dialog.SetArrayNumber("aAges", -1, age);
  }
  SortDialogArrays(&dialog, true, {"aNames", "aAges", nullptr});
  EXPECT_EQ(contents(), "Ada=40 Bo=20 Cy=30 ");
  SortDialogArrays(&dialog, false, {"aNames", "aAges"});
  EXPECT_EQ(contents(), "Cy=30 Bo=20 Ada=40 ");
  ASSERT_FALSE(SentOf(kDialSortArrays).empty());
  EXPECT_EQ(int(SentOf(kDialSortArrays).back()->block.criteriaCount), 2);
}

// The router's choices for menu events, and a reference that names no open
// dialog reaching nothing.
TEST_F(HostFormDialog, RouterMenuEventsAndUnknownReferences) {
  LoggingDialog dialog("Spelling", &log_);
  log_.clear();
  struct Case {
    uint32_t message;
    const char* hook;  // "" none
  };
  const Case kCases[] = {{0, ""},
                         {(262u << 16) | 2, ""},
                         {(262u << 16) | 1, "Item1"},
                         {(262u << 16) | 3, "Item3"},
                         {(262u << 16) | 7, "Item7"},
                         {(5u << 16) | 2, "Menu 5 2"}};
  for (const Case& c : kCases) {
    log_.clear();
    TbxEvent event{};
    event.what = kEventMouseDown;
    event.message = c.message;
    VDialQz::RouteHostEvent(uint32_t(dialog.GetDialogRef()), &event, nullptr, kHostEventMenu);
    EXPECT_EQ(log_.empty() ? std::string() : log_[0], c.hook) << c.message;
    EXPECT_LE(log_.size(), 1u);
  }
  log_.clear();
  TbxEvent key{};
  key.what = kEventKeyDown;
  key.message = 'x';
  VDialQz::RouteHostEvent(uint32_t(dialog.GetDialogRef()), &key, nullptr, kHostEventKey);
  EXPECT_EQ(log_, (std::vector<std::string>{"Key 120"}));
  log_.clear();
  VDialQz::RouteHostEvent(999999u, &key, nullptr, kHostEventKey);
  EXPECT_EQ(VDialQz::FilterHostEvent(999999u, 0), 0);
  EXPECT_EQ(FindDialogByRef(0), nullptr);
  EXPECT_EQ(FindDialogByRef(dialog.GetDialogRef()), &dialog);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
