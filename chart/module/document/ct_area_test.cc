// Areas: the default path of an area's document.
#include "chart/module/document/ct_area.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/testing/chart_test_support.h"

namespace {

using AreaTest = ChartTest;

TEST_F(AreaTest, DocumentPathsStayInTheHostsFolder) {
  ASSERT_EQ(Start(), 0);
  const TbxHandle handle{uint32_t(NewArea())};
  CtArea* area = CtAreaOf(handle);
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"Sales", "/tmp/host/Sales_.KCT"},
      {"", ""},
      {"../etc/x", ""},
      {"a/b", ""},
      {"a\\b", ""},
      {"C:x", ""},
      {".", ""},
      {"..", ""},
      {"...", "/tmp/host/..._.KCT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    area->name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(area->name + 1, c.name, area->name[0]);
    uint8_t path[256];
    CtAreaDocumentPath(handle, path);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), c.path);
  }
  // A path that does not fit in 255 characters is none.
  host_.folder = "/" + std::string(250, 'f') + "/";
  uint8_t path[256];
  std::memcpy(area->name, "\x05Sales", 6);
  CtAreaDocumentPath(handle, path);
  EXPECT_EQ(path[0], 0);
}

TEST_F(AreaTest, TheDefaultAreaComesWithTheFirstRoutine) {
  ASSERT_EQ(Start(), 0);
  EXPECT_FALSE(G().defaultArea);
  LastError();
  ASSERT_TRUE(G().defaultArea);
  const TbxHandle first = G().defaultArea;
  LastError();
  EXPECT_EQ(G().defaultArea, first);
  EXPECT_EQ(CountAreas(), 1);
  EXPECT_EQ(CtAreaOf(first)->kind, kCtAreaRoutine);
}

}  // namespace
