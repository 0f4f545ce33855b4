#include "processes/semaphores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/intl/intl_mgr.h"
#include "processes/process_test_support.h"

namespace {

using process_test::ProcessTest;
using process_test::YieldForever;

// A length-prefixed copy of a text.
struct P {
  explicit P(const std::string& s) {
    bytes[0] = static_cast<unsigned char>(s.size());
    for (size_t i = 0; i < s.size(); ++i) bytes[i + 1] = static_cast<unsigned char>(s[i]);
  }
  operator TbxConstPString() const { return bytes; }
  unsigned char bytes[256] = {};
};

class NamedSemaphoreTest : public ProcessTest {
 protected:
  int32_t Waiters(const char* name) {
    ASemaList* list = GetSemaphoreList();
    const int32_t index = list->FindByName(P(name));
    return index < 0 ? -1 : list->SemaphoreAt(index)->WaiterCount();
  }
  // A process that takes the semaphore and releases it when *release is set.
  void Owner(const char* name, const bool* release) {
    Spawn([this, name, release] {
      log_.push_back("owner " + std::to_string(SemaphoreWait(P(name), 0)));
      while (!*release) ProcessYield();
      SemaphoreClear(P(name), GetCurrentProcessNum());
      YieldForever();
    });
  }
  // A process that waits for the semaphore up to timeOut ticks.
  void Waiter(const char* name, int32_t timeOut) {
    Spawn([this, name, timeOut] {
      const bool busy = SemaphoreWait(P(name), timeOut);
      log_.push_back(std::to_string(GetCurrentProcessNum()) + (busy ? " busy" : " owns"));
      YieldForever();
    });
  }
};

TEST_F(NamedSemaphoreTest, TheOwnerGetsItAgainAtOnce) {
  Spawn([this] {
    log_.push_back(std::to_string(SemaphoreWait(P("s"), 60)));
    log_.push_back(std::to_string(SemaphoreWait(P("s"), 60)));
    YieldForever();
  });
  EXPECT_EQ(log_, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(SemaphoreOwner(P("s")), 1);
}

TEST_F(NamedSemaphoreTest, TheFirstWaiterInheritsAReleasedSemaphore) {
  bool release = false;
  Owner("s", &release);
  Waiter("s", 600);
  Waiter("s", 600);
  EXPECT_EQ(Waiters("s"), 2);
  EXPECT_EQ(ProcessState(2), kProcessWaitingFlag);
  release = true;
  Rounds(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"owner 0", "2 owns"}));
  EXPECT_EQ(SemaphoreOwner(P("s")), 2);
  EXPECT_EQ(ProcessState(3), kProcessWaitingFlag);
  EXPECT_EQ(Waiters("s"), 1);
  SemaphoreClear(P("s"), 2);
  Rounds(1);
  EXPECT_EQ(log_.back(), "3 owns");
  EXPECT_EQ(Waiters("s"), 0);
}

TEST_F(NamedSemaphoreTest, AWaiterWhoseTimeOutPassesLeavesNoRecord) {
  bool release = false;
  Owner("s", &release);
  Waiter("s", 30);
  EXPECT_EQ(Waiters("s"), 1);
  clock_.AdvanceTicks(31);
  Rounds(1);
  EXPECT_EQ(log_.back(), "2 busy");
  EXPECT_EQ(Waiters("s"), 0);
  EXPECT_EQ(SemaphoreOwner(P("s")), 1);
}

TEST_F(NamedSemaphoreTest, AWaiterEndedByForceLeavesNoRecord) {
  bool release = false;
  Owner("s", &release);
  Waiter("s", 600);
  ASSERT_EQ(Waiters("s"), 1);
  ProcessDeleteOther(2);
  EXPECT_EQ(Waiters("s"), 0);
  // Releasing now touches no stale wake flag (the sanitizer would say so).
  release = true;
  Rounds(1);
  EXPECT_EQ(SemaphoreOwner(P("s")), 0);
}

TEST_F(NamedSemaphoreTest, ReleaseAllWakesTheWaitersWithoutHandingOver) {
  bool release = false;
  Spawn([&release] {
    SemaphoreWait(P("a"), 0);
    SemaphoreWait(P("b"), 0);
    while (!release) ProcessYield();
    SemaphoreReleaseAll(GetCurrentProcessNum());
    YieldForever();
  });
  Waiter("a", 600);
  release = true;
  Rounds(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"2 busy"}));
  EXPECT_EQ(SemaphoreOwner(P("a")), 0);
  EXPECT_EQ(SemaphoreOwner(P("b")), 0);
  EXPECT_EQ(GetSemaphoreList()->FindByName(P("b")), -1);
}

TEST_F(NamedSemaphoreTest, TestOwnerAndClearByProcessNumber) {
  EXPECT_FALSE(SemaphoreTest(P("x"), 5));  // created, owned by 5
  EXPECT_FALSE(SemaphoreTest(P("x"), 5));  // already its own
  EXPECT_TRUE(SemaphoreTest(P("x"), 6));
  EXPECT_EQ(SemaphoreOwner(P("x")), 5);
  SemaphoreClear(P("x"), 6);  // not the owner: nothing
  SemaphoreClear(P("y"), 5);  // absent: nothing
  EXPECT_EQ(SemaphoreOwner(P("x")), 5);
  SemaphoreClear(P("x"), 5);
  EXPECT_EQ(SemaphoreOwner(P("x")), 0);
  EXPECT_EQ(GetSemaphoreList()->FindByName(P("x")), -1);
  EXPECT_FALSE(SemaphoreTest(P("x"), 6));
  SemaphoreClearAll();
  EXPECT_EQ(GetSemaphoreList()->GetCount(), 0);
}

TEST_F(NamedSemaphoreTest, NamesAreSortedAndCompareWithoutCase) {
  for (const char* name : {"beta", "Alpha", "gamma"}) SemaphoreTest(P(name), 1);
  EXPECT_TRUE(SemaphoreTest(P("ALPHA"), 2));
  ASemaList* list = GetSemaphoreList();
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->SemaphoreAt(0)->name[1], 'A');
  EXPECT_EQ(list->SemaphoreAt(1)->name[1], 'b');
  EXPECT_EQ(list->SemaphoreAt(2)->name[1], 'g');
  // Names are cut to 31 characters.
  const std::string long_name(40, 'q');
  SemaphoreTest(P(long_name), 3);
  EXPECT_EQ(SemaphoreOwner(P(long_name.substr(0, 31))), 3);
}

// Two one-character names are the same semaphore exactly when the
// international manager calls them equal (case not counting, accents
// counting), for every pair of Mac Roman characters.
TEST_F(NamedSemaphoreTest, NamesAreTheSameExactlyWhenTheInternationalComparisonSaysSo) {
  const VIntlMgr* intl = GetGlobalIntlMgr();
  auto equal = [intl](uint8_t x, uint8_t y) {
    UniChar ux = 0, uy = 0;
    const uint8_t* s = &x;
    UniChar* d = &ux;
    intl->MacRomanToUni(&s, &d, &ux + 1, 1);
    s = &y;
    d = &uy;
    intl->MacRomanToUni(&s, &d, &uy + 1, 1);
    return intl->CompareUniUnitsLiteral(&ux, 1, &uy, 1, false) == 0;
  };
  for (int x = 1; x < 256; ++x) SemaphoreTest(P(std::string(1, char(x))), int16_t(x));
  int mismatches = 0;
  for (int y = 1; y < 256; ++y) {
    int first = y;  // the first character of its kind made the semaphore
    for (int x = 1; x < y; ++x) {
      if (equal(uint8_t(x), uint8_t(y))) {
        first = x;
        break;
      }
    }
    if (SemaphoreOwner(P(std::string(1, char(y)))) != first) {
      ++mismatches;
      ADD_FAILURE() << "character " << y << " found the semaphore of another";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(NamedSemaphoreTest, ANameEndingInTheWildcardCharacterIsOnlyItself) {
  VIntlMgr* intl = GetGlobalIntlMgr();
  const bool saved = intl->IsWildcardEnabled();
  const std::string w(1, static_cast<char>(intl->GetWildcardChar()));
  const std::vector<std::string> names = {"ab" + w, "abc", "a", "abd" + w, "abde", w, "b", "ab"};
  for (const bool wildcard : {true, false}) {
    SCOPED_TRACE(wildcard ? "wildcard on" : "wildcard off");
    intl->SetWildcardEnabled(wildcard);
    SemaphoreClearAll();
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_FALSE(SemaphoreTest(P(names[i]), int16_t(i + 1))) << names[i] << " is made anew";
    }
    EXPECT_EQ(GetSemaphoreList()->GetCount(), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(SemaphoreOwner(P(names[i])), int16_t(i + 1)) << names[i];
    }
    EXPECT_EQ(SemaphoreOwner(P("abx")), 0) << "no name of the prefix matches another";
    EXPECT_EQ(SemaphoreOwner(P("")), 0);
  }
  intl->SetWildcardEnabled(saved);
}

TEST(SemaphoreDefaults, SharedDefaultEntries) {
  EXPECT_TRUE(AlwaysTrue2(nullptr, nullptr));
  EmptyHandler2(nullptr, nullptr);
}

}  // namespace
