# Sources and tests of kernel/system (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
