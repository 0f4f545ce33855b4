#include "kernel/containers/variable_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A length-prefixed copy of s.
std::basic_string<unsigned char> P(const std::string& s) {
  std::basic_string<unsigned char> p(1, static_cast<unsigned char>(s.size()));
  p.append(s.begin(), s.end());
  return p;
}

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

TEST(SplitVariableScope, RemovesTheScopePrefixOfVariableNames) {
  struct Case {
    std::string name;
    int16_t kind;
    std::string want;
    int16_t result;
  };
  const Case kCases[] = {
      {"\xD7total", 10, "total", kScopeInterprocess},
      {"<>total", 10, "total", kScopeInterprocess},
      {"$total", 10, "total", kScopeLocal},
      {"total", 10, "total", kScopeProcess},
      {"<total", 10, "<total", kScopeProcess},
      {"<", 10, "<", kScopeProcess},
      {"", 10, "", kScopeProcess},
      {"$", 10, "", kScopeLocal},
      {"$total", 3, "$total", 3},
      {"<>total", 0, "<>total", 0},
  };
  for (const Case& c : kCases) {
    unsigned char out[256];
    std::memset(out, 0xEE, sizeof out);
    auto name = P(c.name);
    EXPECT_EQ(SplitVariableScope(out, name.data(), c.kind), c.result) << c.name;
    EXPECT_EQ(Text(out), c.want) << c.name;
  }
}

TEST(SplitVariableScope, WorksInPlace) {
  unsigned char buffer[256];
  auto name = P("<>shared");
  std::memcpy(buffer, name.data(), name.size());
  EXPECT_EQ(SplitVariableScope(buffer, buffer, 10), kScopeInterprocess);
  EXPECT_EQ(Text(buffer), "shared");
}

}  // namespace
