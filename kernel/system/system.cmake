# Sources and tests of kernel/system (paths relative to kernel/).
list(APPEND KERNEL_SOURCES system/host_services.cc)
list(APPEND KERNEL_TESTS system/host_services_test.cc)
