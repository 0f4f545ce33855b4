#include "resources/runtime/date_text_hooks.h"

#include <gtest/gtest.h>

#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"
#include "kernel/values/vstring_text_forms.h"
#include "kernel/values/vvalue.h"

namespace {

using DateTextHooksTest = StringTest;

// Strings show dates and times once the hooks are in, with the separators
// the system set before, which the hooks leave alone.
TEST_F(DateTextHooksTest, StringsShowDatesAndTimesAndKeepTheSeparators) {
  VStringConventions comma;
  comma.decimalSeparator = ',';
  SetStringConventions(comma);
  VText before;
  before.FromDateFormatted(DateRec{14, 2, 2008}, 8);
  EXPECT_EQ(Utf8(before), "");

  InstallDateTextHooks();
  InstallDateTextHooks();
  EXPECT_EQ(GetStringConventions().decimalSeparator, ',');
  VText date;
  date.FromDateFormatted(DateRec{14, 2, 2008}, 8);
  EXPECT_EQ(Utf8(date), "2008-02-14T00:00:00");
  VText time;
  time.FromHourValue(3723, 1);
  EXPECT_EQ(Utf8(time), "01:02:03");
}

}  // namespace
