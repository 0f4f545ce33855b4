# Sources and tests of kernel/intl (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  intl/intl_case.cc
  intl/intl_compare.cc
  intl/intl_converter.cc
  intl/intl_converter_file.cc
  intl/intl_languages.cc
  intl/intl_mgr.cc
  intl/intl_root.cc
  intl/intl_tables.cc
  intl/intl_text_iterator.cc
  intl/keyboard_manager.cc)
list(APPEND KERNEL_TESTS
  intl/intl_converter_test.cc
  intl/intl_mgr_test.cc
  intl/intl_root_test.cc)
