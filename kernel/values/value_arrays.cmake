# Sources and tests of the value arrays in kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  values/varray_value.cc
  values/varray_value_sort.cc
  values/varray_value_boolean.cc
  values/varray_value_numbers.cc
  values/varray_value_date.cc
  values/varray_value_string.cc
  values/varray_value_image.cc
  values/varray_value_stream.cc)
list(APPEND KERNEL_TESTS
  values/varray_value_test.cc
  values/varray_value_sort_test.cc
  values/varray_value_stream_test.cc)
