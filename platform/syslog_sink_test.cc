#include "platform/syslog_sink.h"

#include <gtest/gtest.h>

namespace {

TEST(SyslogSink, RecordsWhatIsPostedWhileOpenAndNothingElse) {
  tbx::RecordSyslog(true);
  tbx::ClearRecordedSyslog();
  TbxSyslogPost(kTbxLogInfo, "before open");
  ASSERT_TRUE(TbxSyslogOpen("QzTest"));
  TbxSyslogPost(kTbxLogWarning, "100% %s");  // kept as it stands
  TbxSyslogClose();
  TbxSyslogPost(kTbxLogInfo, "after close");
  ASSERT_EQ(tbx::RecordedSyslog().size(), 1u);
  EXPECT_EQ(tbx::RecordedSyslog()[0].ident, "QzTest");
  EXPECT_EQ(tbx::RecordedSyslog()[0].priority, kTbxLogWarning);
  EXPECT_EQ(tbx::RecordedSyslog()[0].message, "100% %s");

  tbx::SetSyslogAbsent(true);
  EXPECT_FALSE(TbxSyslogOpen("QzTest"));
  tbx::SetSyslogAbsent(false);
  tbx::ClearRecordedSyslog();
}

}  // namespace
