# Sources and tests of kernel/intl (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  intl/intl_compare.cc
  intl/intl_mgr.cc
  intl/intl_tables.cc)
list(APPEND KERNEL_TESTS intl/intl_mgr_test.cc)
