# Sources and tests of kernel/containers (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
