#include "forms/start/form_object_calls.h"

#include "forms/controls/array_object.h"
#include "forms/objects/form_object.h"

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
