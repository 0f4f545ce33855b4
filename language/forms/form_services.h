// What the form loader asks of the layers above it.  The forms layer turns a
// resource in the layout format into a form record; the command library binds
// the variables of a loaded form.  Each is installed at start-up by its owner;
// absent, a layout-format form loads no form (kFormResourceErr) and no
// variable is bound.
#pragma once

#include "platform/tbx_types.h"

struct FormLayoutServices {
  // Makes a new form record (*form, the caller's) from a locked resource in
  // the layout format.  Answers 0, kFormResourceErr or kMemFullErr; *form is
  // null on failure.
  OSErr (*form_record_from_layout)(TbxHandle resource, TbxHandle* form) = nullptr;
};
void SetFormLayoutServices(const FormLayoutServices& services);
const FormLayoutServices& GetFormLayoutServices();

struct FormVariableBinding {
  // Binds the variables of the objects of a loaded form record.
  void (*bind_form_variables)(TbxHandle form) = nullptr;
};
void SetFormVariableBinding(const FormVariableBinding& binding);
const FormVariableBinding& GetFormVariableBinding();
