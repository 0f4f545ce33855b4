// A layout read from the open structure names its fields and knows their
// types from the engine's tables (the forms fixture: Customers with City
// alpha, Name subtable and Notes text; Orders with Total real).
#include <gtest/gtest.h>

#include <string>

#include "engine/records/field_descriptors.h"
#include "forms/context/form_test_support.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_engine_fields.h"

namespace {

class LayoutEngineFieldsTest : public formtest::FormsTest {};

std::string Name(const FieldObject& f) {
  unsigned char out[256];
  f.GetSourceName(out);
  return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}

TEST_F(LayoutEngineFieldsTest, FieldsAnswerTheirNameAndTypeFromTheOpenStructure) {
  LayoutEditor editor(1, 0, 0);
  UseEngineTableFields(editor);
  struct Case {
    int16_t table, field;
    int16_t type;
    const char* name;
  };
  const Case cases[] = {
      {1, 1, kFieldAlpha, "City"},
      {1, 3, kFieldText, "Notes"},
      {2, 1, kFieldReal, "Total"},
      {1, 0, -1, ""},
      {1, 4, -1, ""},
      {0, 1, -1, ""},
      {3, 1, -1, ""},
      {-1, 1, -1, ""},
  };
  for (const Case& c : cases) {
    FieldObject field(&editor);
    field.tableNumber = c.table;
    field.fieldNumber = c.field;
    EXPECT_EQ(field.GetDataType(), c.type) << c.table << ":" << c.field;
    EXPECT_EQ(Name(field), c.name) << c.table << ":" << c.field;
  }
}

}  // namespace
