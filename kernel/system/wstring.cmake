# Sources and tests of the shared-buffer UTF-16 string (paths relative to kernel/).
list(APPEND KERNEL_SOURCES system/wstring.cc system/wstring_convert.cc)
list(APPEND KERNEL_TESTS system/wstring_test.cc)
