// The options dialogs of the 3-D chart types, each a host form run through
// the host's dialog services: the values a form starts from and the ones
// it gives back when the user accepts it.  May yield: the dialogs run in
// the host.
#pragma once

#include <cstdint>

// One variable of an options form.
struct Ct3DDialogField {
  const char* name;
  int32_t value;
};

// Opens form with the title item of 'STR#' 14507; the context fields are
// set before the form opens (the form reads them as its values), the form
// fields after.  True when accepted: every field then holds what the form
// gave back (percentages limited to 0..100 by the caller).
bool Ct3DRunOptions(const char* form, int16_t titleItem, Ct3DDialogField* context,
                    int32_t contextCount, Ct3DDialogField* fields, int32_t fieldCount);

struct Ct3DColumnOptions {
  bool catGap, serGap;
  int16_t catValue, serValue;
  bool tops;
};
bool Ct3DColumnOptionsDialog(Ct3DColumnOptions* options);

// The ribbons and slabs of the line and area charts: the depth as a gap or
// a width.  form is "ct_3DLineOptions" or "ct_3DAreaOptions".
struct Ct3DDepthOptions {
  bool serGap;
  int16_t serValue;
};
bool Ct3DDepthOptionsDialog(const char* form, int16_t titleItem, Ct3DDepthOptions* options);
