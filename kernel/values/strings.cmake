# Sources and tests of kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
