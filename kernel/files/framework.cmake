# Sources and tests of the framework's resource-file wrappers, start and stop
# (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  files/framework_start.cc
  files/framework_start_library.cc
  files/resource_file.cc
  files/resource_file_mac.cc
  system/framework_neighbours.cc)
list(APPEND KERNEL_TESTS
  files/framework_start_test.cc
  files/resource_file_test.cc)

# The wrapper tests open the resource file the platform's tests compile from
# tests/fixtures/resources/sample.r (platform/resources.cmake).
if(QZ_TESTS)
  set_source_files_properties(files/resource_file_test.cc PROPERTIES COMPILE_DEFINITIONS
    "QZ_SAMPLE_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/platform/fixtures/sample.rsrc\"")
  # kernel_tests is made after this file is read.
  cmake_language(DEFER CALL add_dependencies kernel_tests qz_sample_resources)
endif()
