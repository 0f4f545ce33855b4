# Sources and tests of kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  values/vstring.cc
  values/vstring_convert.cc
  values/vstring_edit.cc
  values/vstring_stream.cc
  values/vstring_resource.cc
  values/vstring_text_forms.cc
  values/vstring_value.cc)
list(APPEND KERNEL_TESTS
  values/vstring_test.cc
  values/vstring_convert_test.cc
  values/vstring_stream_test.cc
  values/vstring_text_forms_test.cc
  values/vstring_value_test.cc)
