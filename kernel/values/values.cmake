# Sources and tests of kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES values/object.cc)
list(APPEND KERNEL_TESTS values/object_test.cc)
