# Sources and tests of kernel/files (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
