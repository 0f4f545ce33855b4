#include "grid/start/grid_start.h"

#include "commands/builtin/command_neighbours.h"
#include "forms/context/object_factory.h"
#include "grid/view/form_grid.h"
#include "grid/view/list_box_wrappers.h"

void InstallGridServices() {
  RegisterFormObjectClass(FormObjectClass::kGrid, &MakeFormGrid);
  CommandGridServices services;
  services.list_box_call = &ListBoxCall;
  SetCommandGridServices(services);
}

void RemoveGridServices() {
  SetCommandGridServices(CommandGridServices{});
  RegisterFormObjectClass(FormObjectClass::kGrid, nullptr);
}
