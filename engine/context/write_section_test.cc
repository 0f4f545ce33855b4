#include "engine/context/write_section.h"

#include <gtest/gtest.h>

#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "processes/process_seam.h"

namespace {

int16_t gProcess = 1;
int gYields = 0;
int gDueYields = 0;
int gOwnerLeavesAfter = -1;  // the yield after which process 2 leaves the section

int16_t CurrentProcess() { return gProcess; }
void YieldIfDue() { ++gDueYields; }
void Yield() {
  if (++gYields != gOwnerLeavesAfter) return;
  const int16_t me = gProcess;
  gProcess = 2;
  EngineWriteSectionLeave();
  gProcess = me;
}

class WriteSectionTest : public testing::Test {
 protected:
  void SetUp() override {
    gProcess = 1;
    gYields = gDueYields = 0;
    gOwnerLeavesAfter = -1;
    ProcessTestSeam s;
    s.current_process = CurrentProcess;
    s.yield = Yield;
    s.yield_if_due = YieldIfDue;
    SetProcessTestSeam(s);
  }
  void TearDown() override {
    ResetWriteSectionForTests();
    CurrentEngineProcess()->transactionWorkSlot = 0;
    SetProcessTestSeam({});
  }
};

TEST_F(WriteSectionTest, TheOwnerMayEnterAgainAndTheSectionIsFreeAfterTheLastLeave) {
  gProcess = 2;
  EngineWriteSectionEnter();
  EngineWriteSectionEnter();
  EXPECT_TRUE(EngineHoldsWriteSection(2));
  EXPECT_EQ(EngineWriteSectionNesting(), 2);
  EngineWriteSectionLeave();
  EXPECT_TRUE(EngineHoldsWriteSection(2));
  EngineWriteSectionLeave();
  EXPECT_FALSE(EngineHoldsWriteSection(2));
  EXPECT_EQ(EngineWriteSectionOwner(), 0);
  EXPECT_EQ(gYields, 0);
  EXPECT_EQ(gDueYields, 2) << "every leave yields when the time slice is over";
}

TEST_F(WriteSectionTest, AnotherProcessWaitsUntilTheOwnerLeaves) {
  gProcess = 2;
  EngineWriteSectionEnter();
  gProcess = 3;
  EXPECT_TRUE(EngineWriteSectionOwnedElsewhere());
  gOwnerLeavesAfter = 4;
  EngineWriteSectionEnter();
  EXPECT_EQ(gYields, 4);
  EXPECT_TRUE(EngineHoldsWriteSection(3));
  EXPECT_FALSE(EngineWriteSectionOwnedElsewhere());
  EXPECT_EQ(EngineWriteSectionNesting(), 1);
}

TEST_F(WriteSectionTest, AProcessThatDoesNotOwnTheSectionCannotFreeIt) {
  gProcess = 2;
  EngineWriteSectionEnter();
  gProcess = 3;
  EngineWriteSectionLeave();
  EXPECT_TRUE(EngineHoldsWriteSection(2));
  EXPECT_EQ(EngineWriteSectionNesting(), 1);
}

TEST_F(WriteSectionTest, ACommittingProcessSkipsTheSectionItAlreadyHolds) {
  gProcess = 2;
  EngineWriteSectionEnter();                         // the commit takes the section
  CurrentEngineProcess()->transactionWorkSlot = -1;  // and marks itself
  EngineWriteSectionEnter();                         // nested saves of the commit
  EngineWriteSectionLeave();
  EngineWriteSectionLeave();
  EXPECT_EQ(EngineWriteSectionNesting(), 1);
  EXPECT_TRUE(EngineHoldsWriteSection(2));
  EXPECT_EQ(gDueYields, 0) << "an exempt leave does not yield either";
  // A committing process never waits, even while another owns the section.
  ResetWriteSectionForTests();
  gProcess = 4;
  CurrentEngineProcess()->transactionWorkSlot = 0;
  EngineWriteSectionEnter();
  gProcess = 2;
  CurrentEngineProcess()->transactionWorkSlot = -1;
  EngineWriteSectionEnter();
  EXPECT_EQ(gYields, 0);
  EXPECT_TRUE(EngineHoldsWriteSection(4));
  CurrentEngineProcess()->transactionWorkSlot = 0;
  EngineWriteSectionLeave();
  EXPECT_TRUE(EngineHoldsWriteSection(4));
}

}  // namespace
