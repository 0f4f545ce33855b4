// A person's clicks and keys through the X server on a subform's list: a
// click selects a row, typing finds a row through the name index, and a
// second click on the selected row enters it once the double-click time has
// passed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "forms/context/subform_list_test_support.h"
#include "platform/x11/x11_display.h"
#include "tests/x11_session.h"

namespace {

class SubformListOnX11 : public testsupport::OnX11<subformtest::SubformListTest> {
 protected:
  // xdotool's actions, a moment from now.
  void Person(const std::string& actions) { ASSERT_TRUE(testsupport::PersonActsSoon(actions)); }
  // The pointer moved to a point of the form's window.
  std::string At(int16_t h, int16_t v) const { return testsupport::PointerTo(window_, h, v); }
  // The next event of the kinds in mask, waited for up to 10 seconds.
  bool NextEvent(uint16_t mask, TbxEvent* e) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until)
      if (TbxEventNext(mask, e, 6) && (mask >> e->what & 1u)) return true;
    return false;
  }
  // The next press, handed to the list in window coordinates.
  bool PressInto(sousrec* list) {
    TbxEvent e{};
    if (!NextEvent(1 << kTbxMouseDown, &e)) return false;
    TbxPortSet(TbxWindowGetPort(window_));
    TbxPoint local = e.where;
    TbxPointGlobalToLocal(&local);
    FormClick click;
    click.where = local;
    click.when = TbxTickCount();
    list->HandleClick(click, false);
    return true;
  }
  // The next count keys, handed to the list.
  bool KeysInto(sousrec* list, int count) {
    for (int i = 0; i < count; ++i) {
      TbxEvent e{};
      if (!NextEvent(1 << kTbxKeyDown, &e)) return false;
      list->HandleKey(VKeySwitch(e));
    }
    return true;
  }
  // The middle of a row, across from the name.
  std::string AtRow(sousrec* list, int32_t row) {
    const TbxRect r = list->GetRowRect(row);
    return At(int16_t(r.left + 30), int16_t((r.top + r.bottom) / 2));
  }
};

TEST_F(SubformListOnX11, APersonSelectsARowTypesAheadAndEntersTheRow) {
  UseIndexes();
  IndexFirstField(kNames, kFieldAlpha, 20);
  sousrec* list = Show(1, true);
  ASSERT_NE(list, nullptr);
  Person(AtRow(list, 3) + " click 1");
  ASSERT_TRUE(PressInto(list));
  EXPECT_TRUE(list->IsRowSelected(3)) << "bob";
  clock_.AdvanceTicks(100);
  Person("xdotool type --delay 100 car");
  ASSERT_TRUE(KeysInto(list, 3));
  EXPECT_TRUE(list->IsRowSelected(4)) << "carl, found by typing";
  EXPECT_EQ(list->entry_row(), -1);
  // The second click on the selected row enters it after the double-click
  // time.
  Person(AtRow(list, 4) + " click 1");
  ASSERT_TRUE(PressInto(list));
  EXPECT_TRUE(list->has_pending_click());
  clock_.AdvanceTicks(TbxDoubleClickTicks() + 1);
  list->Idle();
  EXPECT_EQ(list->entry_row(), 4);
}

}  // namespace
