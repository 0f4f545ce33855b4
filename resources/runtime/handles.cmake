# Sources and tests of resources/runtime (paths relative to resources/).
list(APPEND RESOURCES_SOURCES
  runtime/compiled_structure.cc
  runtime/handle_wrappers.cc
  runtime/memory_shortage.cc
  runtime/print_settings.cc
  runtime/record_helpers.cc
  runtime/resource_wrappers.cc
  runtime/shell_glue.cc)
list(APPEND RESOURCES_TESTS
  runtime/compiled_structure_test.cc
  runtime/handle_wrappers_test.cc
  runtime/memory_shortage_test.cc
  runtime/print_settings_test.cc
  runtime/resource_wrappers_test.cc
  runtime/shell_glue_test.cc)
