// The opening's questions on their forms of the program's resource file:
// "RIndex", "ConvertDatafile" and "ConvertConfirm" with its question show
// their texts and buttons (goldens), Return accepts them, "DataWEDD" takes
// the pairing text typed, and a question of another kind is left to the
// caller.
#include "maintenance/window/opening_dials.h"

#include <gtest/gtest.h>

#include <string>

#include "maintenance/window/window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "tests/golden.h"

namespace {

class OpeningQuestions : public window_test::WindowLayerTest {
 protected:
  // Asks the question in a process; once its window is drawn, compares it
  // with golden and presses Return.
  bool AskAndAccept(QuestionKind kind, const std::string& message, const std::string& golden) {
    KeepInputComing();
    bool asked = false, yes = false, done = false, seen = false;
    const int16_t process = Spawn([&] {
      ProcessYield();
      asked = AskOpeningQuestion(kind, message, &yes);
      done = true;
      for (;;) ProcessYield();
    });
    int roundsOpen = 0;
    for (int i = 0; i < 600 && !done; ++i) {
      Rounds(1);
      clock_.AdvanceTicks(1);
      if (TbxWindowListFirst() == 0 || ++roundsOpen != 20) continue;
      seen = true;
      const TbxRaster* raster = TbxPortRaster(TbxWindowPort(TbxWindowListFirst()));
      EXPECT_NE(raster, nullptr);
      if (raster != nullptr) {
        EXPECT_TRUE(MatchesGolden(*raster, golden));
      }
      ProcessEventRecord key;
      key.kind = kEventKeyDown;
      key.message = 0x240D;
      ProcessPostEventRecord(key, process);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(seen) << "no window";
    EXPECT_TRUE(asked);
    return yes;
  }
};

TEST_F(OpeningQuestions, EachFormShowsItsQuestionAndReturnAcceptsIt) {
  struct Case {
    QuestionKind kind;
    const char* message;
    const char* golden;
  } const cases[] = {
      {QuestionKind::kReindex, "RIndex", "maintenance/reindex"},
      {QuestionKind::kConvertOlder, "ConvertDatafile", "maintenance/convert_data_file"},
      {QuestionKind::kConvertOlder, "This data file has the layout of version 2. Convert it?",
       "maintenance/convert_confirm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    EXPECT_TRUE(AskAndAccept(c.kind, c.message, c.golden));
  }
}

TEST_F(OpeningQuestions, ThePairingShowsTheDataFilesTextAndTakesTheTypedOne) {
  KeepInputComing();
  bool asked = false, entered = false, done = false;
  std::string typed;
  const int16_t process = Spawn([&] {
    ProcessYield();
    entered = EnterOpeningText(QuestionKind::kPairing, "DataWEDD: Old pairing", &typed, &asked);
    done = true;
    for (;;) ProcessYield();
  });
  int roundsOpen = 0;
  for (int i = 0; i < 600 && !done; ++i) {
    Rounds(1);
    clock_.AdvanceTicks(1);
    if (TbxWindowListFirst() == 0 || ++roundsOpen != 20) continue;
    // Typed into the entry area, which the form makes current, then Return.
    for (const char c : std::string("Ours\r")) {
      ProcessEventRecord key;
      key.kind = kEventKeyDown;
      key.message = c == '\r' ? 0x240D : uint32_t(uint8_t(c));
      ProcessPostEventRecord(key, process);
    }
  }
  ASSERT_TRUE(done);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(entered);
  EXPECT_EQ(typed, "Ours");
}

TEST_F(OpeningQuestions, OtherQuestionsAreLeftToTheCaller) {
  bool yes = true;
  EXPECT_FALSE(AskOpeningQuestion(QuestionKind::kReindex, "The index of [T]F is unusable.", &yes));
  EXPECT_FALSE(AskOpeningQuestion(QuestionKind::kStop, "RIndex", &yes));
  EXPECT_TRUE(yes);
}

}  // namespace
