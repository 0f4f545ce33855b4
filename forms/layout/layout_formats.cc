// The one-byte formats of fields and variables: a choice text of one byte
// names an item of the program's format lists (73 time formats, 148 number
// formats, 75 date formats).
#include <cstring>

#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_editor.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kTimeFormats = 73, kNumberFormats = 148, kDateFormats = 75;

int16_t FormatByte(const unsigned char* text) { return text[0] == 1 ? text[1] : int16_t(-1); }

bool ListItem(int16_t list, int16_t item, unsigned char out[256]) {
  GetIndString(out, list, item);
  return true;
}

}  // namespace

int16_t EditableObject::GetFormatIndexA() const {
  const int16_t b = FormatByte(choiceText);
  return b > 15 ? int16_t(b - 16) : int16_t(0);
}
int16_t EditableObject::GetFormatIndexB() const {
  const int16_t b = FormatByte(choiceText);
  return b > 7 && b < 16 ? int16_t(b - 8) : int16_t(-1);
}
int16_t EditableObject::GetFormatIndexThird() const {
  const int16_t b = FormatByte(choiceText);
  return b >= 0 && b < 8 ? b : int16_t(-1);
}

bool EditableObject::GetFormatText(unsigned char out[256]) const {
  const int16_t b = FormatByte(choiceText);
  if (b >= 0 && b < 8) return ListItem(kTimeFormats, b, out);
  if (b >= 8 && b < 16) return ListItem(kNumberFormats, int16_t(b - 8), out);
  if (b >= 16 && b < 32) return ListItem(kDateFormats, int16_t(b - 16), out);
  std::memcpy(out, choiceText, size_t(choiceText[0]) + 1);
  return true;
}

int16_t FieldObject::GetDataType() const {
  return owner && owner->fieldType ? owner->fieldType(tableNumber, fieldNumber) : int16_t(-1);
}
int16_t FieldObject::GetFormatIndexA() const {
  return FormatByte(choiceText) < 0 ? 0 : choiceText[1];
}
int16_t FieldObject::GetFormatIndexB() const { return FormatByte(choiceText); }
int16_t FieldObject::GetFormatIndexThird() const { return FormatByte(choiceText); }

// A field's one-byte format is read in the list of its type.
bool FieldObject::GetFormatText(unsigned char out[256]) const {
  const int16_t b = FormatByte(choiceText);
  if (b < 0) {
    std::memcpy(out, choiceText, size_t(choiceText[0]) + 1);
    return true;
  }
  const int16_t type = GetDataType();
  const int16_t list = type == 4 ? kDateFormats : type == 11 ? kTimeFormats : kNumberFormats;
  return ListItem(list, b, out);
}

void FieldObject::GetSourceName(unsigned char out[256]) const {
  out[0] = 0;
  if (owner && owner->fieldName) owner->fieldName(tableNumber, fieldNumber, out);
}
