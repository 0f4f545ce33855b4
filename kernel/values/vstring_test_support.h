// Fixture and helpers of the string tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_text_forms.h"
#include "platform/tbx_memory.h"

// Every string test runs with a memory manager, the built-in international
// manager and the default conventions; no handle may outlive the test.
class StringTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    handlesAtStart_ = tbx::LiveHandleCount();
    SetStringConventions(VStringConventions{});
  }
  void TearDown() override {
    SetStringConventions(VStringConventions{});
    ReleaseIntlMgrs();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "a string handle was not freed";
    DeleteGlobalMemoryMgr();
  }

 private:
  int64_t handlesAtStart_ = 0;
};

// The text of any string as UTF-8, for comparisons in tests.
inline std::string Utf8(const VString& s) {
  std::string out(size_t(s.GetLength()) * 3 + 1, '\0');
  out.resize(size_t(s.ToBlock(out.data(), int32_t(out.size()), kEncodingUtf8)));
  return out;
}

// The units of a UTF-16 string.
inline std::u16string Units(const VString& s) {
  std::u16string out(size_t(s.GetLength()), u'\0');
  s.ToUniBuffer(reinterpret_cast<UniChar*>(out.data()), int32_t(out.size()));
  return out;
}

// The bytes of a byte string as they are stored.
inline std::vector<uint8_t> Bytes(const VString& s) {
  const auto* p = static_cast<const uint8_t*>(s.LockText());
  std::vector<uint8_t> v(p, p + s.GetLength());
  s.UnlockText();
  return v;
}
