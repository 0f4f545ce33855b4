# Sources and tests of kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES values/object.cc values/number_text_hooks.cc)
list(APPEND KERNEL_TESTS values/object_test.cc)
