// Which live class an object record gets: the factory's table by object type
// and, for variable objects, by sub-kind.  The classes of most kinds come
// with later parts of the forms; a kind whose class is not registered yet is
// made a plain control (see forms/context/object_factory.h).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum class FormObjectClass : uint8_t {
  kPlain,  // VFormObject: static decoration and unknown types
  kControl,
  kArray,
  kPlugin,
  kPictureMenu,
  kBevelButton,
  kList,
  kComboBox,
  kPictureButton,
  kSubform,
  kGrid,
  kCount
};

// The class of a record: type 1 a control; type 9 a plug-in area for
// sub-kinds 10 and 11 whatever else the record says, else by sub-kind
// (6 array, 17 picture menu, 18-20 bevel button, 23 list, 25 combo box,
// 27 picture button, any other a control); 11 a subform; 22 a list box;
// anything else plain.
FormObjectClass FormObjectClassOf(TbxHandle record);
