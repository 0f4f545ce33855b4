#include "language/interpreter/field_values.h"

void FieldTokenValue(LineState*, const uint8_t*, ValueCell* out) { ValueClear(out); }
void FieldPointerValue(LineState*, const PointerTarget&, ValueCell* out) { ValueClear(out); }
void AssignToField(LineState*, const PointerTarget&, ValueCell* value, int32_t) { ValueClear(value); }
