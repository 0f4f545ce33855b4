# Sources and tests of the shared-buffer UTF-16 string (paths relative to kernel/).
list(APPEND KERNEL_SOURCES)
list(APPEND KERNEL_TESTS)
