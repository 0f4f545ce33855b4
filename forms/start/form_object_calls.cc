#include "forms/start/form_object_calls.h"

#include <algorithm>

#include "forms/controls/array_object.h"
#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "forms/start/form_object_best_size.h"
#include "language/forms/object_records.h"

namespace {

// Bit 0 of a record's flags: the state a method inverts (command 93); it
// is cleared when the record is made.
constexpr uint8_t kObjFlagState = 1;

void InvertState(VFormObject* object) {
  if (object->type() != kFormObjVariable || VariableSubKind(object->record()) > 1) return;
  const uint8_t flags = uint8_t(ObjGet8(object->record(), kObjFlags) ^ kObjFlagState);
  ObjPutBytes(object->record(), kObjFlags, &flags, 1);
  object->MarkForRedraw(true);
}

// 663: the rectangle joins the union kept in the results (left, top,
// right, bottom); result counts the rectangles so far.
void JoinBounds(VFormObject* object, FormObjectCall* call) {
  const TbxRect r = object->GetDefinitionRect();
  int32_t* u = call->results;
  if (call->result++ == 0) {
    u[0] = r.left, u[1] = r.top, u[2] = r.right, u[3] = r.bottom;
    return;
  }
  u[0] = std::min<int32_t>(u[0], r.left);
  u[1] = std::min<int32_t>(u[1], r.top);
  u[2] = std::max<int32_t>(u[2], r.right);
  u[3] = std::max<int32_t>(u[3], r.bottom);
}

void StoreBestSize(VFormObject* object, FormObjectCall* call) {
  const ObjectBestSize size = BestSizeOf(object, call->values[0]);
  call->results[0] = size.width;
  call->results[1] = size.height;
  call->results[2] = object->type();
}

}  // namespace

void RunFormObjectCall(VFormObject* object, FormObjectCall* call) {
  if (object == nullptr) return;
  const int32_t* v = call->values;
  switch (call->command) {
    case 164: object->SetFontId(int16_t(v[0])); break;
    case 165: object->SetFontSize(int16_t(v[0])); break;
    case 166: object->SetFontStyle(uint8_t(v[0])); break;
    case 271:
    case 628: object->SetColors(v[0], v[1]); break;
    case 235: object->SetEntryFilter(call->text); break;
    case 236: object->SetFormat(call->text); break;
    case 194: object->SetFormatText(call->text); break;
    case 237: object->SetChoiceList(int16_t(v[0])); break;
    case 93: InvertState(object); break;
    case 663: JoinBounds(object, call); break;
    case 717: StoreBestSize(object, call); break;
    case 906: object->SetElementState(v[0], v[1]); break;
    case 238: object->SetEnterable(v[0] != 0); break;
    case 843: object->SetScrollBars(v[0] != 0, v[1] != 0); break;
    case 174: object->MarkForRedraw(true); break;
    case 707: call->result = object->GetJustification(); break;
    case 894: object->GetFormat(call->resultText); break;
    case 192:
    case 193:
      if (auto* array = dynamic_cast<VFormObject_Array*>(object))
        array->SetSelectedIndex(call->command == 193 ? 1 : 0);
      break;
    default: break;
  }
}
