#include "resources/runtime/dates_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "resources/runtime/dates.h"
#include "resources/runtime/number_settings.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

struct P {
  unsigned char b[256];
  explicit P(const std::string& s) {
    b[0] = static_cast<unsigned char>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
};

DateRec D(int day, int month, int year) {
  return DateRec{int16_t(day), int16_t(month), int16_t(year)};
}

class DateTextTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetNumberSettings();
    SetDefaultCentury(0);
    SetCenturyPivot(0);
  }
  // Into a heap buffer of the documented 81 bytes.
  static std::string Show(const DateRec& d, int16_t format) {
    auto out = std::make_unique<unsigned char[]>(81);
    DateToString(d, out.get(), format);
    return Text(out.get());
  }
  static DateRec Read(const std::string& s) {
    DateRec d{9, 9, 9};
    PStrToDate(P(s).b, &d);
    return d;
  }
};

TEST_F(DateTextTest, ISOForm) {
  unsigned char out[81];
  DateToISOString(D(14, 2, 2008), out, 45296);
  EXPECT_EQ(Text(out), "2008-02-14T12:34:56");
  DateToISOString(D(14, 2, 2008), out, 0);
  EXPECT_EQ(Text(out), "2008-02-14T00:00:00");
  DateToISOString(D(14, 2, 2008), out, 5);
  EXPECT_EQ(Text(out), "2008-02-14T00:00:05");
  DateToISOString(D(1, 1, 12008), out, 90000);  // year modulo 10000, hours modulo 24
  EXPECT_EQ(Text(out), "2008-01-01T01:00:00");
}

TEST_F(DateTextTest, ISOParse) {
  DateRec d;
  int32_t s = -1;
  EXPECT_TRUE(ISODateTimeParse(P("2008-02-14T12:34:56").b, &d, &s));
  EXPECT_EQ(d, D(14, 2, 2008));
  EXPECT_EQ(s, 45296);
  for (const char* bad : {"2008-02-14T12:34:567", "2008-02-14T12:34:5", "2008-02-14 12:34:56",
                          "2008/02/14T12:34:56", "2008-02-14T12-34:56", "20a8-02-14T12:34:56"}) {
    s = -1;
    EXPECT_FALSE(ISODateTimeParse(P(bad).b, &d, &s)) << bad;
    EXPECT_EQ(d, D(0, 0, 0));
    EXPECT_EQ(s, 0);
  }
}

TEST_F(DateTextTest, ParseInSystemOrder) {
  const struct {
    int16_t order;
    const char* text;
    DateRec want;
  } kCases[] = {
      {0, "5/14/29", D(14, 5, 2029)},  // below the pivot: next century
      {0, "5/14/30", D(14, 5, 1930)},
      {0, "05/14/2008", D(14, 5, 2008)},
      {0, "  May 5, 2008", D(0, 0, 0)},  // two runs only
      {0, "2/31/2008", D(31, 2, 2008)},  // the month's length is not checked
      {0, "0/0/0", D(0, 0, 0)},
      {0, "0/5/2008", D(0, 0, 0)},
      {0, "1/1/99999", D(0, 0, 0)},  // does not fit 16 bits
      {0, "2008-02-14T12:34:56", D(14, 2, 2008)},
      {1, "14.05.08", D(14, 5, 2008)},
      {2, "2008-05-14", D(14, 5, 2008)},
      {3, "5 2008 14", D(14, 5, 2008)},
      {4, "14/2008/5", D(14, 5, 2008)},
      {5, "2008/14/5", D(14, 5, 2008)},
  };
  for (const auto& c : kCases) {
    CurrentNumberSettings().dateOrder = c.order;
    EXPECT_EQ(Read(c.text), c.want) << c.text;
  }
  // Only the first 80 characters are read.
  CurrentNumberSettings().dateOrder = 0;
  EXPECT_EQ(Read("5/14/" + std::string(75, ' ') + "2008"), D(0, 0, 0));
  EXPECT_EQ(Read("5/14/" + std::string(73, ' ') + "2008"), D(14, 5, 2020));
}

TEST_F(DateTextTest, NumericFormats) {
  EXPECT_EQ(Show(D(14, 5, 2029), 0), "05/14/29");
  EXPECT_EQ(Show(D(14, 5, 2030), 0), "05/14/2030");
  EXPECT_EQ(Show(D(14, 5, 1930), 4), "05/14/30");
  EXPECT_EQ(Show(D(14, 5, 1929), 4), "05/14/1929");
  EXPECT_EQ(Show(D(14, 5, 2029), 7), "05/14/2029");
  EXPECT_EQ(Show(D(14, 5, 2029), 15), "05/14/2029");
  EXPECT_EQ(Show(D(14, 5, 2029), 8), "2029-05-14T00:00:00");
  EXPECT_EQ(Show(D(5, 0, 0), 0), "00/00/00");
  EXPECT_EQ(Show(D(0, 0, 0), 2), "00/00/00");
  CurrentNumberSettings().dateOrder = 1;
  CurrentNumberSettings().dateSeparator = '.';
  EXPECT_EQ(Show(D(4, 3, 2005), 0), "04.03.05");
  EXPECT_EQ(Show(D(0, 0, 0), 7), "00.00.00");
}

TEST_F(DateTextTest, WordForms) {
  const DateRec d = D(14, 2, 2008);
  EXPECT_EQ(Show(d, 1), "2/14/2008");
  EXPECT_EQ(Show(d, -1), "2/14/2008");
  EXPECT_EQ(Show(d, 2), "Thursday, February 14, 2008");
  EXPECT_EQ(Show(d, 3), "Thu, Feb 14, 2008");
  EXPECT_EQ(Show(d, 5), "Thu, Feb 14, 2008");
  EXPECT_EQ(Show(d, 6), "Thursday, February 14, 2008");
  EXPECT_EQ(Show(d, 12), "Thursday, February 14, 2008");
  EXPECT_EQ(Show(d, 16), "");
  // The system's texts show the date its seconds give.
  EXPECT_EQ(Show(D(31, 4, 2008), 2), "Thursday, May 1, 2008");
  // Years above 9999 in full.
  EXPECT_EQ(Show(D(14, 2, 12345), 3).substr(5), "Feb 14, 12345");
  EXPECT_EQ(Show(D(14, 2, 12345), 2).find("February 14, 12345") != std::string::npos, true);
  EXPECT_EQ(Show(D(1, 6, 10005), 9).substr(Show(D(1, 6, 10005), 9).size() - 5), "10005");
}

TEST_F(DateTextTest, EnglishText) {
  CurrentNumberSettings().englishDateScript = 1;
  EXPECT_EQ(Show(D(14, 2, 2008), 5), "February 2008, 14");
  EXPECT_EQ(Show(D(14, 2, 2008), 6), "Febr 2008, 14");
  EXPECT_EQ(Show(D(1, 5, 2008), 10), "May 2008, 1");
  unsigned char out[81];
  DateToEnglishText(out, D(14, 13, 2008), true);
  EXPECT_EQ(Text(out), " 2008, 14");
}

}  // namespace
