#include "language/forms/form_services.h"

namespace {

FormLayoutServices gLayout;
FormVariableBinding gBinding;

}  // namespace

void SetFormLayoutServices(const FormLayoutServices& services) { gLayout = services; }
const FormLayoutServices& GetFormLayoutServices() { return gLayout; }

void SetFormVariableBinding(const FormVariableBinding& binding) { gBinding = binding; }
const FormVariableBinding& GetFormVariableBinding() { return gBinding; }
