#include "forms/controls/control_classes.h"

#include "forms/context/object_factory.h"
#include "forms/controls/array_object.h"
#include "forms/controls/combo_box.h"
#include "forms/controls/list_object.h"
#include "forms/controls/picture_buttons.h"
#include "forms/controls/tab_control.h"

void InstallFormObjectClasses() {
  RegisterFormObjectClass(FormObjectClass::kArray, &MakeArrayObject);
  RegisterFormObjectClass(FormObjectClass::kBevelButton, &MakeBevelButton);
  RegisterFormObjectClass(FormObjectClass::kPictureMenu, &MakePictureMenu);
  RegisterFormObjectClass(FormObjectClass::kPictureButton, &MakePictureButton);
  RegisterFormObjectClass(FormObjectClass::kList, &MakeListObject);
  RegisterFormObjectClass(FormObjectClass::kComboBox, &MakeComboBox);
  InstallListObjectServices();
}

void RemoveFormObjectClasses() {
  for (FormObjectClass kind :
       {FormObjectClass::kArray, FormObjectClass::kBevelButton, FormObjectClass::kPictureMenu,
        FormObjectClass::kPictureButton, FormObjectClass::kList, FormObjectClass::kComboBox})
    RegisterFormObjectClass(kind, nullptr);
  RemoveListObjectServices();
}
