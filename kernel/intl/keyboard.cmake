# Sources and tests of the keyboard-mapping settings and file (paths relative
# to kernel/).
list(APPEND KERNEL_SOURCES
  intl/keyboard_host.cc
  intl/keyboard_mapping_file.cc
  intl/keyboard_settings.cc)
list(APPEND KERNEL_TESTS
  intl/keyboard_host_test.cc
  intl/keyboard_mapping_file_test.cc)
