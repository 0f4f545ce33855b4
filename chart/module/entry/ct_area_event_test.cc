// Host area events: creation, closing with and without the save question,
// clicks and activation, and the placeholder's texts.
#include "chart/module/entry/ct_area_event.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chart/testing/chart_test_support.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "tests/golden.h"

namespace {

// What the editor's doubles saw.
struct Seen {
  std::vector<std::pair<uint32_t, int16_t>> events;  // area, code
  int questions = 0;
  bool cancel = false;
};
Seen* gSeen = nullptr;

class AreaEventTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    gSeen = &seen_;
    CtEditorServices editor;
    editor.area_event = [](TbxHandle area, void* event) {
      gSeen->events.push_back({area.id, static_cast<CtEventRecord*>(event)->what});
    };
    editor.save_question = [](TbxHandle, bool) {
      ++gSeen->questions;
      return gSeen->cancel;
    };
    CtInstallEditorServices(editor);
    port_ = 0;
    ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 300, 400}, 32, &port_), kNoErr);
    TbxPortSet(port_);
  }
  void TearDown() override {
    ChartTest::TearDown();
    TbxPortSet(0);
    TbxPortDispose(port_);
    gSeen = nullptr;
  }

  // Sends an area event; the event's message afterwards.
  int32_t Send(int16_t code, TbxHandle* slot, const char* name = "Sales", int32_t when = 3,
               int16_t table = 3, TbxRect rect = TbxRect{10, 10, 210, 360}) {
    CtEventRecord event{code, 0, when, {20, 20}, table};
    uint8_t pname[256];
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    CtAreaEventBlock block{&event, &rect, pname, slot};
    CtMain(1, &block, &slot_, nullptr);
    return event.message;
  }

  Seen seen_;
  TbxPort port_ = 0;
};

TEST_F(AreaEventTest, ClosingAnUnchangedDocumentDisposesTheAreaAndClearsTheSlot) {
  TbxHandle slot{};
  Send(kCtEventAreaCreated, &slot);
  ASSERT_TRUE(slot);
  CtArea* area = CtAreaOf(slot);
  EXPECT_EQ(area->kind, kCtAreaForm);
  EXPECT_EQ(area->boundTable, 3);
  EXPECT_EQ(area->boundField, -1);
  EXPECT_EQ(area->eventPhase, 1);
  area->settings.askToSave = 1;
  Send(kCtEventAreaClosing, &slot);
  EXPECT_FALSE(slot);
  EXPECT_EQ(seen_.questions, 0);
  EXPECT_EQ(CountAreas(), 0);
}

TEST_F(AreaEventTest, TheSaveQuestionAndItsCancel) {
  // An unbound area (time -1) is asked; cancelling keeps it.
  TbxHandle slot{};
  Send(kCtEventAreaCreated, &slot, "Sales", -1);
  ASSERT_TRUE(slot);
  EXPECT_EQ(CtAreaOf(slot)->unbound, 1);
  EXPECT_EQ(CtAreaOf(slot)->areaRect.top, 9);  // its one-pixel border
  CtAreaOf(slot)->settings.askToSave = 1;
  seen_.cancel = true;
  EXPECT_EQ(Send(kCtEventAreaClosing, &slot, "Sales", -1), kCtAnswerCloseRefused);
  EXPECT_TRUE(slot);
  EXPECT_EQ(seen_.questions, 1);
  seen_.cancel = false;
  Send(kCtEventAreaClosing, &slot, "Sales", -1);
  EXPECT_FALSE(slot);
  // A bound area not yet bound to a field asks only for a changed document.
  Send(kCtEventAreaCreated, &slot);
  CtAreaOf(slot)->settings.askToSave = 1;
  CtAreaOf(slot)->docDirty = 1;
  Send(kCtEventAreaClosing, &slot);
  EXPECT_EQ(seen_.questions, 3);
}

TEST_F(AreaEventTest, NoAreaWithoutANameUnlessUnbound) {
  TbxHandle slot{};
  Send(kCtEventAreaCreated, &slot, "");
  EXPECT_FALSE(slot);
  Send(kCtEventAreaCreated, &slot, "", -1);
  EXPECT_TRUE(slot);
  // A form without a table makes an area of kind 3.
  TbxHandle other{};
  Send(kCtEventAreaCreated, &other, "Plot", 3, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(CtAreaOf(other)->kind, kCtAreaNoTable);
  // Events for an area the module does not know change nothing.
  TbxHandle unknown{12345};
  EXPECT_EQ(Send(kCtEventMouseDown, &unknown), 0);
  EXPECT_TRUE(seen_.events.empty());
}

TEST_F(AreaEventTest, AClickInTheActiveAreaSendsNoActivation) {
  TbxHandle first{}, second{};
  Send(kCtEventAreaCreated, &first, "First");
  Send(kCtEventAreaCreated, &second, "Second");
  Send(kCtEventMouseDown, &first, "First");
  using Events = std::vector<std::pair<uint32_t, int16_t>>;
  EXPECT_EQ(seen_.events, (Events{{first.id, kCtEventActivated}, {first.id, kCtEventMouseDown}}));
  seen_.events.clear();
  Send(kCtEventMouseDown, &first, "First");
  EXPECT_EQ(seen_.events, (Events{{first.id, kCtEventMouseDown}}));
  seen_.events.clear();
  Send(kCtEventMouseDown, &second, "Second");
  EXPECT_EQ(seen_.events, (Events{{first.id, kCtEventDeactivated},
                                  {second.id, kCtEventActivated},
                                  {second.id, kCtEventMouseDown}}));
}

TEST_F(AreaEventTest, RoutineElevenLeavesAHostFormsAreaOpen) {
  TbxHandle slot{};
  Send(kCtEventAreaCreated, &slot);
  ASSERT_TRUE(slot);
  std::vector<int32_t> p{int32_t(slot.id)};
  Routine(11, &p);
  EXPECT_EQ(G().lastError, 0);
  EXPECT_EQ(p[0], int32_t(slot.id));
  EXPECT_TRUE(CtIsOpenArea(slot));
}

TEST_F(AreaEventTest, PlaceholderTexts) {
  // The status line names the field the area needs: table 3's "Sales_".
  host_.Serve(10, [](PluginParamBlock* b) { b->paramA = 2; });
  host_.Serve(11, [](PluginParamBlock* b) {
    b->paramA = 1;
    std::memcpy(b->text,
                "\x07"
                "Figures",
                8);
  });
  int16_t fieldType = 3;
  host_.Serve(12, [&](PluginParamBlock* b) {
    if (b->subNumber == 2) {
      std::memcpy(b->text, "\x06Sales_", 7);
      b->paramA = fieldType;
    } else {
      std::memcpy(b->text, "\x04Name", 5);
    }
  });
  TbxHandle slot{};
  for (int16_t table : {0, -1}) {
    EXPECT_EQ(Send(kCtEventPlaceholder, &slot, "Sales", 3, table), kCtAnswerPlaceholderDrawn);
    EXPECT_EQ(host_.Count(12), 0);  // item 4: no field is looked for
  }
  EXPECT_EQ(Send(kCtEventPlaceholder, &slot, "Sales"), kCtAnswerPlaceholderDrawn);
  EXPECT_EQ(host_.Count(12), 2);
  EXPECT_FALSE(slot);  // drawing a placeholder makes no area
}

// The placeholders as the host's form shows them: the full one of a form
// without a table, of an area whose field is missing (red) and of one whose
// picture field is there, and the compact one of a small area.
TEST_F(AreaEventTest, PlaceholderDrawing) {
  host_.Serve(10, [](PluginParamBlock* b) { b->paramA = 1; });
  host_.Serve(11, [](PluginParamBlock* b) {
    b->paramA = 1;
    std::memcpy(b->text,
                "\x07"
                "Figures",
                8);
  });
  host_.Serve(12, [](PluginParamBlock* b) {
    std::memcpy(b->text, "\x06Sales_", 7);
    b->paramA = 3;
  });
  TbxPort board = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 420, 400}, 32, &board), kNoErr);
  TbxPortSet(board);
  TbxRectErase(TbxRect{0, 0, 420, 400});
  TbxHandle slot{};
  Send(kCtEventPlaceholder, &slot, "Sales", 3, 0, TbxRect{10, 10, 100, 390});
  Send(kCtEventPlaceholder, &slot, "Profit", 3, 3, TbxRect{110, 10, 200, 390});
  Send(kCtEventPlaceholder, &slot, "Sales", 3, 3, TbxRect{210, 10, 300, 390});
  G().prefs[0] |= 0x10;
  Send(kCtEventPlaceholder, &slot, "Sales", 3, 3, TbxRect{310, 10, 360, 200});
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(board), "chart_placeholders"));
  TbxPortSet(port_);
  TbxPortDispose(board);
}

}  // namespace
