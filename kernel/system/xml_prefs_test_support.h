// Fixture and helpers of the XML preference tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_library.h"
#include "platform/tbx_memory.h"

// The XML library runs for the whole suite; every test has a memory manager
// and may leave no handle behind.
class XmlPrefsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(XmlLibraryStart()); }
  static void TearDownTestSuite() { XmlLibraryStop(); }
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    handlesAtStart_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    ReleaseIntlMgrs();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "a handle was not freed";
    DeleteGlobalMemoryMgr();
  }

 private:
  int64_t handlesAtStart_ = 0;
};

// A UTF-16 string of ASCII text.
inline VText T(const char* ascii) {
  VText t;
  t.FromCString(ascii, kEncodingAnsi);
  return t;
}

// The text of a string as UTF-8.
inline std::string Utf8(const VString& s) {
  std::string out(size_t(s.GetLength()) * 3 + 1, '\0');
  out.resize(size_t(s.ToBlock(out.data(), int32_t(out.size()), kEncodingUtf8)));
  return out;
}

// The bytes of the last serialisation ("" without one).
inline std::string Output(const VXmlPrefs& prefs) {
  TbxHandle h = prefs.GetOutput();
  if (!h) return std::string();
  const int32_t size = TbxHandleGetSize(h);
  TbxHandleLock(h);
  std::string bytes(static_cast<const char*>(TbxHandleDeref(h)), size_t(size));
  TbxHandleUnlock(h);
  return bytes;
}

// Serialises pretty-printed and answers the bytes.
inline std::string Saved(VXmlPrefs& prefs) {
  prefs.Serialize(true, nullptr);
  return Output(prefs);
}

// Parses text; true when it parsed.
inline bool ParseText(VXmlPrefs& prefs, const std::string& text) {
  return prefs.Parse(text.data(), int32_t(text.size()));
}

// The text at path, or "<absent>" when GetText is false.
inline std::string TextAt(VXmlPrefs& prefs, const char* path) {
  VText text;
  return prefs.GetTextAtCPath(path, &text) ? Utf8(text) : std::string("<absent>");
}

// Serialises without pretty print and answers the text after the XML
// declaration (and the byte-order mark), for comparing trees.
inline std::string Tree(VXmlPrefs& prefs) {
  prefs.Serialize(false, nullptr);
  std::string bytes = Output(prefs);
  const size_t end = bytes.find("?>");
  return end == std::string::npos ? bytes : bytes.substr(end + 2);
}
