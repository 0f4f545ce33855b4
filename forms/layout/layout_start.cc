#include "forms/layout/layout_start.h"

#include "forms/layout/form_layout.h"
#include "language/forms/form_services.h"

void InstallFormLayoutServices() {
  FormLayoutServices services;
  services.form_record_from_layout = &FormRecordFromLayout;
  SetFormLayoutServices(services);
}

void RemoveFormLayoutServices() { SetFormLayoutServices(FormLayoutServices{}); }
