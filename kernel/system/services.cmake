# Sources and tests of the system services, shared memory, security attributes
# and file-dialog filters (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  files/file_dialog_filter.cc
  files/security.cc
  system/host_objects.cc
  system/platform_system_hooks.cc
  system/shared_memory.cc
  system/vclic.cc
  system/vsystem.cc
  system/vsystem_file_types.cc
  system/vsystem_fonts.cc
  system/vsystem_input.cc
  system/vsystem_locale.cc
  system/vsystem_neighbours.cc
  system/vsystem_serial.cc
  system/vsystem_version.cc)
list(APPEND KERNEL_TESTS
  files/file_dialog_filter_test.cc
  files/security_test.cc
  system/host_objects_test.cc
  system/platform_system_hooks_test.cc
  system/shared_memory_test.cc
  system/vsystem_file_types_test.cc
  system/vsystem_serial_test.cc
  system/vsystem_test.cc)

# The program's own resource file (resources/app) is tested here: its path is
# known before that folder is read, its target only after.
if(QZ_TESTS)
  list(APPEND KERNEL_TESTS system/vsystem_app_resources_test.cc)
  set_source_files_properties(system/vsystem_app_resources_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies kernel_tests qz_app_resources)
endif()
