#include "resources/runtime/real_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/values/number_text_hooks.h"
#include "resources/runtime/number_settings.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

TEST(NumberTextHooks, InstallGivesTheKernelTheRuntimeRoutines) {
  ResetNumberSettings();
  SetNumberTextHooks(NumberTextHooks{});
  InstallNumberTextHooks();
  const NumberTextHooks& hooks = GetNumberTextHooks();
  ASSERT_NE(hooks.real_to_string, nullptr);
  ASSERT_NE(hooks.apply_number_format, nullptr);
  ASSERT_NE(hooks.apply_text_mask, nullptr);

  CurrentNumberSettings().decimalSeparator = ',';
  unsigned char number[kNumberTextBufferSize];
  const double x = 1234.5;
  hooks.real_to_string(&x, number, true);
  EXPECT_EQ(Text(number), "1234.5");
  hooks.real_to_string(&x, number, false);
  EXPECT_EQ(Text(number), "1234,5");
  const unsigned char format[] = "\x0a###,##0.00";
  hooks.apply_number_format(number, format);
  EXPECT_EQ(Text(number), "1,234.50");

  unsigned char text[81] = "\003abc";
  const unsigned char mask[] = "\x05#-###";
  hooks.apply_text_mask(text, mask);
  EXPECT_EQ(Text(text), "-abc");

  SetNumberTextHooks(NumberTextHooks{});
  ResetNumberSettings();
}

}  // namespace
