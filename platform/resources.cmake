# Sources and tests of the platform resource files (paths relative to platform/).
list(APPEND PLATFORM_SOURCES
  resource_file_chain.cc
  resource_file_format.cc
  resource_file_swap.cc
  resource_file_update.cc
  resource_file_writer.cc
  tbx_resources.cc)
list(APPEND PLATFORM_TESTS
  resource_file_format_test.cc
  tbx_resources_test.cc)

# The tests open a resource file built from tests/fixtures/resources/sample.r by
# the resource compiler; they find it through QZ_SAMPLE_RESOURCE_FILE.
if(QZ_TESTS)
  set(QZ_SAMPLE_RESOURCE_FILE ${CMAKE_CURRENT_BINARY_DIR}/fixtures/sample.rsrc)
  qz_resource_file(TARGET qz_sample_resources
                   OUTPUT ${QZ_SAMPLE_RESOURCE_FILE}
                   SOURCES ${PROJECT_SOURCE_DIR}/tests/fixtures/resources/sample.r)
  set_source_files_properties(tbx_resources_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_SAMPLE_RESOURCE_FILE=\"${QZ_SAMPLE_RESOURCE_FILE}\"")
  # platform_tests is made after this file is read.
  cmake_language(DEFER CALL add_dependencies platform_tests qz_sample_resources)
endif()
