#include "forms/layout/layout_start.h"

#include "forms/layout/form_layout.h"
#include "forms/layout/layout_structure.h"
#include "language/forms/form_services.h"
#include "structure/form_services.h"

void InstallFormLayoutServices() {
  FormLayoutServices services;
  services.form_record_from_layout = &FormRecordFromLayout;
  SetFormLayoutServices(services);
  StructureFormServices check;
  check.layout_form_sound = &LayoutFormReadsWhole;
  check.convert_old_form = &ConvertOldForm;
  check.list_box_methods = &ListBoxMethods;
  SetStructureFormServices(check);
}

void RemoveFormLayoutServices() {
  SetStructureFormServices(StructureFormServices{});
  SetFormLayoutServices(FormLayoutServices{});
}
