#include "resources/runtime/date_text_hooks.h"

#include "kernel/values/vstring_text_forms.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"

void InstallDateTextHooks() {
  VStringConventions conventions = GetStringConventions();
  conventions.dateToString = &DateToString;
  conventions.timeToString = &TimeToString;
  SetStringConventions(conventions);
}
