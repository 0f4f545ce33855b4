// Values shown through entry filters in text-edit records, and the form's
// event test.
#include "forms/entry/entry_display.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text_edit.h"
#include "tests/form_builder.h"

namespace {

std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
const unsigned char* U(const std::string& p) {
  return reinterpret_cast<const unsigned char*>(p.data());
}

TEST(EntryDisplay, ADateThroughEightPlaceholdersUsesItsFullYearForm) {
  ValueCell date;
  date.type = kValDate;
  SetCellDate(date, DateRec{14, 2, 2008});
  const TbxTextEdit te = TbxTextEditNew("");
  DisplayValueInTextEdit(date, U(P("&9##/##/####")), te);
  EXPECT_EQ(TbxTextEditText(te), "02/14/2008");
  // Six placeholders: the short form.
  DisplayValueInTextEdit(date, U(P("&9##/##/##")), te);
  EXPECT_EQ(TbxTextEditText(te), "02/14/08");
  // Without a filter the text replaces the record's, the caret at its end.
  ValueCell number;
  number.type = kValLong;
  SetCellLong(number, 42);
  DisplayValueInTextEdit(number, U(P("")), te);
  EXPECT_EQ(TbxTextEditText(te), "42");
  int32_t s, e;
  TbxTextEditGetSelection(te, &s, &e);
  EXPECT_EQ(s, 2);
  TbxTextEditDispose(te);
}

TEST(EntryDisplay, FormEventsAndCodesBeyondTheMask) {
  FormBuilder form(1);
  form.SetFormEvents({4, 20, 63});
  const TbxHandle f = form.form();
  EXPECT_TRUE(IsFormEventEnabled(f, 0));
  EXPECT_TRUE(IsFormEventEnabled(f, 20));
  EXPECT_TRUE(IsFormEventEnabled(f, 63));
  EXPECT_TRUE(IsFormEventEnabled(f, 13));  // a double click as the click
  EXPECT_FALSE(IsFormEventEnabled(f, 17));
  for (const int16_t code : {int16_t(64), int16_t(100), int16_t(32767), int16_t(-5)})
    EXPECT_FALSE(IsFormEventEnabled(f, code)) << code;
  EXPECT_FALSE(IsFormEventEnabled(TbxHandle{}, 20));
}

}  // namespace
