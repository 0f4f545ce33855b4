// The dialog services on a dialog's data-entry record and window, on the
// tests' own form ("HostEvents") through the real host entry: the size
// rules (fixed or resizable, limits), a resize with the form fitted, the
// last object event, the window table's type tags, the form hook and the
// bounds of the objects' value range.
#include "commands/host/dialog_form_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/host/plugin_callback.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/dialogs/dialog_window_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/windows/window_table.h"

namespace {

class DialogFormServices : public dialog_test::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    InstallFormsServices();
    TbxFileSpec fixture;
    ASSERT_EQ(TbxPathToFileSpec(QZ_HOST_DIALOG_FILE, &fixture), kNoErr);
    fixtureRef_ = TbxResourceFileOpenSpec(fixture, kTbxReadPerm);
    ASSERT_GT(fixtureRef_, 0);
  }
  void TearDown() override {
    if (fixtureRef_ > 0) TbxResourceFileClose(fixtureRef_);
    RemoveFormsServices();
    DialogWindowTest::TearDown();
  }
  static PluginParamBlock Call(int16_t service, PluginParamBlock block) {
    PluginCallback(service, &block);
    return block;
  }
  static PluginParamBlock Block(uint32_t dialog) {
    PluginParamBlock block{};
    block.paramA = int32_t(dialog);
    return block;
  }

  int16_t fixtureRef_ = 0;
};

TEST_F(DialogFormServices, SizeRulesResizeAndTheLastObjectEvent) {
  RunInProcess([&] {
    DialogContext* dialog =
        OpenDialogByName("HostEvents", TbxRect{100, 100, 300, 400}, 0, 0, false, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    const uint32_t id = DialogIdOf(dialog);
    const TbxNativeWindow window = DialogWindow(dialog);
    saisierec* entry = saisierec::ForWindow(window);
    ASSERT_NE(entry, nullptr);
    int16_t least = 0, greatest = 0;
    PluginParamBlock rule = Block(id);
    rule.paramB = 0;
    Call(394, rule);
    EXPECT_TRUE(entry->GetWidthLimits(&least, &greatest)) << "the width is fixed";
    rule.paramB = 1;
    Call(394, rule);
    EXPECT_FALSE(entry->GetWidthLimits(&least, &greatest));
    Call(395, rule);
    EXPECT_FALSE(entry->GetHeightLimits(&least, &greatest));
    entry->SetWidthLimits(120, 600);
    entry->SetHeightLimits(80, 500);
    const PluginParamBlock limits = Call(396, Block(id));
    EXPECT_EQ(limits.paramA, 120);
    EXPECT_EQ(limits.paramB, 600);
    EXPECT_EQ(limits.paramD, 80);
    EXPECT_EQ(limits.paramC, 500);
    const PluginParamBlock none = Call(396, Block(0));
    EXPECT_EQ(none.paramA | none.paramB | none.paramC | none.paramD, 0);
    PluginParamBlock resize = Block(id);
    resize.paramB = 320;
    resize.paramC = 210;
    Call(397, resize);
    const TbxRect content = TbxWindowContentRect(window);
    EXPECT_EQ(content.right - content.left, 320);
    EXPECT_EQ(content.bottom - content.top, 210);
    EXPECT_EQ(entry->fitted_width, 320) << "the form took the new size";
    // 329 gives the variable's objects their display format.
    PluginParamBlock format = Block(id);
    std::strcpy(reinterpret_cast<char*>(format.name), "vName");
    format.text[0] = 3;
    std::memcpy(format.text + 1, "###", 3);
    Call(329, format);
    unsigned char shown[256] = {};
    for (TbxHandle h = entry->page_list(); h; h = ObjectNext(h)) {
      unsigned char objectName[32];
      ObjectName(h, objectName);
      if (std::string(reinterpret_cast<char*>(objectName + 1), objectName[0]) == "vName")
        FormObjectOfRecord(h)->GetFormatText(shown);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shown + 1), shown[0]), "###");
    // The last object event is the object clicked.
    PostClickIn(window, 200, 142);  // bOK
    unsigned char hit[32];
    bool cancelled = false;
    EXPECT_TRUE(DialogStep(dialog, hit, &cancelled, nullptr));
    const PluginParamBlock last = Call(237, Block(id));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.name + 1), last.name[0]), "bOK");
    EXPECT_EQ(Call(237, Block(999999)).result, -1);
    CloseDialogContext(dialog, false);
  });
}

// 408 re-tags the windows that follow a type and puts the tags back; 409
// keeps the form hook, the platform's routine when none is given.
TEST_F(DialogFormServices, TypeTagsAndTheFormHook) {
  const TbxWindow w =
      TbxWindowNew(TbxRect{100, 100, 200, 200}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  WindowEntry* e = WindowRegister(kWindowKindFloating, w, 1, false);
  ASSERT_NE(e, nullptr);
  e->ownerType = TbxFourCC("DLQz");
  PluginParamBlock retag{};
  retag.paramA = int32_t(TbxFourCC("DLQz"));
  retag.paramB = 77;
  Call(408, retag);
  e = WindowEntryAt(WindowEntryIndex(w));
  EXPECT_EQ(e->ownerType, 77u);
  EXPECT_EQ(e->savedOwnerType, TbxFourCC("DLQz"));
  retag.flagA = 1;
  Call(408, retag);
  e = WindowEntryAt(WindowEntryIndex(w));
  EXPECT_EQ(e->ownerType, TbxFourCC("DLQz"));
  EXPECT_EQ(e->savedOwnerType, 0u);

  DialogContext* dialog = NewDialogContext(true);
  ASSERT_NE(dialog, nullptr);
  PluginParamBlock hook = Block(DialogIdOf(dialog));
  hook.paramB = 5;
  Call(409, hook);
  EXPECT_EQ(DialogFormHookOf(DialogIdOf(dialog)).value, 5);
  EXPECT_EQ(DialogFormHookOf(DialogIdOf(dialog)).routine, -1) << "the platform's own";
  hook.paramC = 42;
  Call(409, hook);
  EXPECT_EQ(DialogFormHookOf(DialogIdOf(dialog)).routine, 42);
  EXPECT_EQ(Call(409, Block(999999)).result, -1);
  CloseDialogContext(dialog, true);
}

// 253 and 252 give the variable's objects the first (upper) and second
// (lower) bound of their value range, which an entry is then checked
// against; kind 5 takes a bound away, a kind the bounds cannot hold does
// nothing.
TEST_F(DialogFormServices, BoundsOfTheValueRangeCheckWhatIsEntered) {
  RunInProcess([&] {
    DialogContext* dialog =
        OpenDialogByName("HostEvents", TbxRect{100, 100, 300, 400}, 0, 0, false, nullptr, false);
    ASSERT_NE(dialog, nullptr);
    saisierec* entry = saisierec::ForWindow(DialogWindow(dialog));
    ASSERT_NE(entry, nullptr);
    VFormObject* name = nullptr;
    for (TbxHandle h = entry->page_list(); h; h = ObjectNext(h)) {
      unsigned char objectName[32];
      ObjectName(h, objectName);
      if (std::string(reinterpret_cast<char*>(objectName + 1), objectName[0]) == "vName")
        name = FormObjectOfRecord(h);
    }
    ASSERT_NE(name, nullptr);
    auto bound = [&](int16_t service, uint8_t kind, double real, DateRec date = {}) {
      PluginParamBlock block = Block(DialogIdOf(dialog));
      std::strcpy(reinterpret_cast<char*>(block.name), "vName");
      block.paramB = 0x100 | kind;  // only the low byte counts
      block.real = real;
      std::memcpy(block.date, &date, sizeof block.date);
      Call(service, block);
    };
    bound(253, 1, 10);
    bound(252, 1, 2);
    const TbxHandle info = name->GetEntryInfo(false);
    ASSERT_TRUE(info);
    EXPECT_FALSE(CheckRealEntry(10.5, info)) << "above the first bound";
    EXPECT_TRUE(CheckRealEntry(10, info));
    EXPECT_FALSE(CheckRealEntry(1.5, info)) << "below the second";
    bound(253, 2, 1);  // a text: no bound of that kind
    EXPECT_FALSE(CheckRealEntry(10.5, info));
    bound(253, 5, 0);
    EXPECT_TRUE(CheckRealEntry(10.5, info)) << "no first bound any more";
    EXPECT_FALSE(CheckRealEntry(1.5, info));
    bound(253, 4, 0, DateRec{31, 12, 2026});
    EXPECT_FALSE(CheckDateEntry(DateRec{1, 1, 2027}, info));
    EXPECT_TRUE(CheckDateEntry(DateRec{30, 12, 2026}, info));
    CloseDialogContext(dialog, false);
  });
}

}  // namespace
