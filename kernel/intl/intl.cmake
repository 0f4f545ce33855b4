# Sources and tests of kernel/intl (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  intl/intl_byte_order.cc
  intl/intl_case.cc
  intl/intl_compare.cc
  intl/intl_converter.cc
  intl/intl_converter_file.cc
  intl/intl_languages.cc
  intl/intl_mgr.cc
  intl/intl_root.cc
  intl/intl_tables.cc
  intl/intl_text_iterator.cc
  intl/intl_weights.cc
  intl/keyboard_manager.cc)
list(APPEND KERNEL_TESTS
  intl/intl_converter_test.cc
  intl/intl_mgr_test.cc
  intl/intl_root_test.cc)

# The layer's tables in the program's own resource file (resources/app) are
# read in one test; its target is made after this file is read.
if(QZ_TESTS)
  set_source_files_properties(intl/intl_root_test.cc PROPERTIES COMPILE_DEFINITIONS
    "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies kernel_tests qz_app_resources)
endif()
