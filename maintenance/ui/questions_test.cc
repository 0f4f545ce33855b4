#include "maintenance/ui/questions.h"

#include <gtest/gtest.h>

#include "kernel/containers/memory_mgr.h"
#include "resources/runtime/alerts.h"

namespace {

TEST(QuestionsTest, UnattendedRefusesAndSaysSo) {
  std::vector<std::string> lines;
  UnattendedQuestions q(&lines);
  SetMaintenanceQuestions(&q);
  EXPECT_FALSE(Questions().Confirm(QuestionKind::kReindex, "Rebuild the indexes?"));
  TbxFileSpec fileSpec;
  EXPECT_FALSE(Questions().ChooseFile(TbxFourCC("dat5"), "Where is the data file?", &fileSpec));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Rebuild the indexes? (reindex: refused, running unattended)");
  SetMaintenanceQuestions(nullptr);
}

TEST(QuestionsTest, ScriptAnswersInOrderAndRefusesBeyondIt) {
  ScriptedQuestions q;
  q.Push(true);
  TbxFileSpec chosen;
  chosen.name[0] = 1;
  chosen.name[1] = 'D';
  q.PushFile(chosen);
  SetMaintenanceQuestions(&q);
  EXPECT_TRUE(Questions().Confirm(QuestionKind::kConvertOlder, "Convert?"));
  TbxFileSpec out;
  EXPECT_TRUE(Questions().ChooseNewFile(TbxFourCC("dat5"), "New data file", "Base.QzD", &out));
  EXPECT_EQ(out.name[1], 'D');
  EXPECT_FALSE(Questions().Confirm(QuestionKind::kStop, "Stop?"));
  EXPECT_EQ(q.asked,
            (std::vector<std::string>{"confirm:convert:Convert?", "new-file:New data file:Base.QzD",
                                      "confirm:stop:Stop?"}));
  SetMaintenanceQuestions(nullptr);
}

TEST(QuestionsTest, RuntimeAlertsReachTheQuestions) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  ScriptedQuestions q;
  q.Push(true);
  SetMaintenanceQuestions(&q);
  InstallQuestionAlerts();
  const unsigned char message[] = "\003Go?";
  EXPECT_TRUE(AlertConfirm(0, message));
  AlertAttention(message);
  EXPECT_EQ(q.asked, (std::vector<std::string>{"confirm:confirm:Go?", "alert:Go?"}));
  SetAlertPresenter(nullptr);
  SetMaintenanceQuestions(nullptr);
  DeleteGlobalMemoryMgr();
}

}  // namespace
