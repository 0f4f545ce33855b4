#include "resources/runtime/alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p) + 1, p[0]);
}

class Scripted : public AlertPresenter {
 public:
  bool Confirm(const char* form, uint32_t, TbxConstPString message) override {
    seen.push_back(std::string(form) + ":" + Text(message));
    return answer;
  }
  void Attention(TbxConstPString message) override { seen.push_back("attention:" + Text(message)); }
  void Note(TbxConstPString message) override { seen.push_back("note:" + Text(message)); }
  void StackFull() override { seen.push_back("stack"); }
  bool answer = true;
  std::vector<std::string> seen;
};

class AlertsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override {
    SetAlertPresenter(nullptr);
    DeleteGlobalMemoryMgr();
  }
};

const unsigned char kHello[] = "\x05hello";

TEST_F(AlertsTest, HeadlessRefusesEveryQuestion) {
  const int32_t before = AlertsRequested();
  EXPECT_FALSE(AlertConfirm(0, kHello));
  EXPECT_FALSE(AlertAreYouSure(0));
  AlertAttention(kHello);
  AlertNote(kHello);
  EXPECT_EQ(AlertsRequested() - before, 4);
}

TEST_F(AlertsTest, PresenterAnswersAndSeesTheForms) {
  Scripted s;
  SetAlertPresenter(&s);
  EXPECT_TRUE(AlertConfirm(0, kHello));
  s.answer = false;
  EXPECT_FALSE(AlertAreYouSure(0));
  AlertAttention(kHello);
  AlertNote(kHello);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"daccord:hello", "areyousur:", "attention:hello",
                                              "note:hello"}));
}

TEST_F(AlertsTest, StackFullSetsTheCode) {
  Scripted s;
  SetAlertPresenter(&s);
  LastOSError = 0;
  EXPECT_EQ(StackFullAlert(), -9996);
  EXPECT_EQ(LastOSError, -9996);
  EXPECT_EQ(s.seen, std::vector<std::string>{"stack"});
}

}  // namespace
