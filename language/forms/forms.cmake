# Form records from form resources (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  forms/flat_form_reader.cc
  forms/form_fonts.cc
  forms/form_list.cc
  forms/form_loader.cc
  forms/form_services.cc
  forms/object_records.cc)
list(APPEND LANGUAGE_TESTS
  forms/flat_form_reader_test.cc
  forms/form_list_test.cc
  forms/form_loader_test.cc)
