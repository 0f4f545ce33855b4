#include "forms/records/object_classes.h"

#include "forms/records/form_records.h"

namespace {

FormObjectClass VariableClass(uint8_t subKind) {
  switch (subKind) {
    case kVarKindScrollableArea: return FormObjectClass::kArray;
    case kVarKindPictureMenu: return FormObjectClass::kPictureMenu;
    case kVarKindBevelButton:
    case kVarKindBevelCheckBox:
    case kVarKindBevelRadio: return FormObjectClass::kBevelButton;
    case kVarKindHierList: return FormObjectClass::kList;
    case kVarKindComboBox: return FormObjectClass::kComboBox;
    case kVarKindPictureButton: return FormObjectClass::kPictureButton;
    default: return FormObjectClass::kControl;
  }
}

}  // namespace

FormObjectClass FormObjectClassOf(TbxHandle record) {
  switch (ObjectType(record)) {
    case kFormObjField: return FormObjectClass::kControl;
    case kFormObjVariable:
      if (IsPluginAreaObject(record)) return FormObjectClass::kPlugin;
      return VariableClass(ObjGet8(record, kVarSubKind));
    case kFormObjSubform: return FormObjectClass::kSubform;
    case kFormObjListBox: return FormObjectClass::kGrid;
    default: return FormObjectClass::kPlain;
  }
}
