# Typing into forms: entry filters and the filtered text edit, the checks
# of entered values, the data-entry support routines and the form scroller
# (paths relative to forms/).
list(APPEND FORMS_SOURCES
  controls/control_entry.cc
  controls/picture_clipboard.cc
  entry/entry_checks.cc
  entry/entry_choices.cc
  entry/entry_display.cc
  entry/entry_filter.cc
  entry/entry_related.cc
  entry/entry_services.cc
  entry/entry_text_edit.cc
  entry/entry_unique.cc
  entry/entry_validation.cc
  entry/external_controls.cc
  entry/filtered_text_edit.cc
  entry/saisierec_entry.cc
  entry/text_buffer_iterator.cc
  lists/form_scroller.cc)
list(APPEND FORMS_TESTS
  controls/control_entry_test.cc
  entry/entry_choices_test.cc
  entry/entry_display_test.cc
  entry/entry_filter_test.cc
  entry/entry_services_test.cc
  entry/entry_text_edit_test.cc
  entry/entry_unique_test.cc
  entry/entry_validation_test.cc
  entry/external_controls_test.cc
  entry/text_buffer_iterator_test.cc
  lists/form_scroller_test.cc)
