# Sources and tests of kernel/intl (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
