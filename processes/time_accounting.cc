#include "processes/time_accounting.h"

#include "platform/tbx_time.h"

namespace {

struct Accounting {
  int16_t category = kTimeNotCharged;
  uint64_t since = 0;
  uint64_t totals[kTimeCategoryCount] = {};
};
Accounting gAccounting;

bool Known(int16_t category) { return category > kTimeNotCharged && category < kTimeCategoryCount; }

}  // namespace

int16_t TimeAccountingCategory() { return gAccounting.category; }

void TimeAccountingPause() {
  if (!Known(gAccounting.category)) return;
  const uint64_t now = TbxMilliseconds();
  if (now > gAccounting.since) gAccounting.totals[gAccounting.category] += now - gAccounting.since;
  gAccounting.category = kTimeNotCharged;
}

void TimeAccountingResume(int16_t category) {
  TimeAccountingPause();
  if (!Known(category)) return;
  gAccounting.category = category;
  gAccounting.since = TbxMilliseconds();
}

uint64_t TimeAccountingTotal(int16_t category) {
  if (!Known(category)) return 0;
  uint64_t total = gAccounting.totals[category];
  const uint64_t now = TbxMilliseconds();
  if (gAccounting.category == category && now > gAccounting.since) total += now - gAccounting.since;
  return total;
}

void ResetTimeAccounting() { gAccounting = Accounting{}; }
