# Sources and tests of the toolbox-style utilities over the system: names and
# paths, the browser and mail hand-off, disks and files, document types
# (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  system/win32_utils_names.cc
  system/win32_utils_shell.cc)
list(APPEND KERNEL_TESTS
  system/win32_utils_shell_test.cc)
