// What the structure check asks of the forms, which lie above it: reading a
// form's layout data through the layout model, and converting a form of the
// older flat layout into layout data ("vUpdateOldForms").  The forms install
// them at start-up (InstallFormsServices); without them a layout form is
// checked by its chunks alone and old forms are kept as they are.
#pragma once

#include <cstdint>
#include <vector>

struct StructureFormServices {
  // True when the layout data reads whole into layout objects.
  bool (*layout_form_sound)(const uint8_t* data, int32_t size) = nullptr;
  // Converts a flat form into layout data (*out); 0, or an error (the form
  // is then kept as it was).
  int16_t (*convert_old_form)(const uint8_t* data, int32_t size, int16_t formNumber,
                              std::vector<uint8_t>* out) = nullptr;
  // The methods of the form's list boxes, which their own chunks keep: each
  // list box's method number and its columns' (0 for none), appended to
  // *methods.  The answer is the number of list boxes read, -1 when the
  // data does not read.
  int32_t (*list_box_methods)(const uint8_t* data, int32_t size,
                              std::vector<int16_t>* methods) = nullptr;
};
void SetStructureFormServices(const StructureFormServices& services);
const StructureFormServices& GetStructureFormServices();
