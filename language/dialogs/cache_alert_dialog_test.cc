// The start-up's cache alert without the form: said on standard error, and
// the smaller cache accepted; the hook the dialog services install is it.
#include "language/dialogs/cache_alert_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "language/dialogs/dialog_services.h"
#include "shell/app/cache_settings.h"

namespace {

TEST(CacheAlertDialog, WithoutTheFormTheSmallerCacheIsAcceptedAndSaid) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunCacheAlertDialog(64, 12));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the cache is 12 MB, less than the 64 MB asked for"), std::string::npos)
      << said;

  InstallDialogServices();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CacheAlertDialog(32, 8)) << "through the installed hook";
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the cache is 8 MB"), std::string::npos);
  RemoveDialogServices();
}

}  // namespace
