# Sources and tests of kernel/files (paths relative to kernel/).
list(APPEND KERNEL_SOURCES files/framework_mark.cc)
list(APPEND KERNEL_TESTS)
