#include "forms/context/object_factory.h"

#include <new>

#include "forms/context/form_context.h"
#include "forms/controls/form_control.h"
#include "forms/objects/form_object.h"

namespace {

FormObjectConstructor gConstructors[size_t(FormObjectClass::kCount)] = {};

VFormObject* MakePlain(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject(context, record, page);
}

VFormObject* MakeControl(VFormContext* context, TbxHandle record, int16_t page) {
  return new (std::nothrow) VFormObject_Control(context, record, page);
}

}  // namespace

void RegisterFormObjectClass(FormObjectClass kind, FormObjectConstructor make) {
  if (kind < FormObjectClass::kCount) gConstructors[size_t(kind)] = make;
}

VFormObject* MakeFormObject(VFormContext* context, TbxHandle record, int16_t page) {
  const FormObjectClass kind = FormObjectClassOf(record);
  if (const FormObjectConstructor make = gConstructors[size_t(kind)])
    return make(context, record, page);
  return kind == FormObjectClass::kPlain ? MakePlain(context, record, page)
                                         : MakeControl(context, record, page);
}
