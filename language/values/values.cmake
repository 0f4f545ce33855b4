# Value cells, arrays and their element operations (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  values/array_elements.cc
  values/array_sort.cc
  values/array_storage.cc
  values/value_cell.cc
  values/value_arrays.cc
  values/value_convert.cc)
list(APPEND LANGUAGE_TESTS
  values/value_arrays_test.cc
  values/value_cell_test.cc)
