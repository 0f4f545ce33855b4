# The host service entry and the services it serves (paths relative to
# commands/).
list(APPEND COMMANDS_SOURCES
  host/checksum_services.cc
  host/code_services.cc
  host/dialog_form_services.cc
  host/dialog_routing.cc
  host/dialog_list_services.cc
  host/dialog_services.cc
  host/drag_property_services.cc
  host/language_window_services.cc
  host/environment_services.cc
  host/event_services.cc
  host/field_services.cc
  host/form_window_services.cc
  host/image_services.cc
  host/memory_services.cc
  host/method_code_services.cc
  host/method_support_services.cc
  host/plugin_callback.cc
  host/plugin_commands.cc
  host/plugin_table.cc
  host/print_services.cc
  host/process_life_services.cc
  host/process_services.cc
  host/process_window_services.cc
  host/query_sort_services.cc
  host/record_services.cc
  host/reference_services.cc
  host/resource_file_services.cc
  host/resource_services.cc
  host/semaphore_services.cc
  host/set_services.cc
  host/shell_state_services.cc
  host/state_services.cc
  host/small_services.cc
  host/structure_services.cc
  host/system_services.cc
  host/task_services.cc
  host/variable_services.cc
  host/text_services.cc
  host/token_code.cc
  host/window_services.cc)
list(APPEND COMMANDS_TESTS
  host/host_entry_start_test.cc
  host/checksum_services_test.cc
  host/code_services_test.cc
  host/dialog_list_services_test.cc
  host/dialog_services_test.cc
  host/environment_services_test.cc
  host/event_services_test.cc
  host/field_services_test.cc
  host/image_services_test.cc
  host/memory_services_test.cc
  host/method_code_services_test.cc
  host/method_support_services_test.cc
  host/plugin_callback_test.cc
  host/plugin_commands_test.cc
  host/plugin_table_test.cc
  host/print_services_test.cc
  host/process_life_services_test.cc
  host/process_window_services_test.cc
  host/query_sort_services_test.cc
  host/record_services_test.cc
  host/reference_services_test.cc
  host/resource_file_services_test.cc
  host/resource_services_test.cc
  host/semaphore_services_test.cc
  host/set_services_test.cc
  host/shell_state_services_test.cc
  host/state_services_test.cc
  host/small_services_test.cc
  host/structure_services_test.cc
  host/system_services_test.cc
  host/task_services_test.cc
  host/variable_services_test.cc
  host/text_services_test.cc
  host/window_services_test.cc)

# The start-up test and the structure fixture open the program's own
# resource file.
if(QZ_TESTS)
  set_source_files_properties(host/host_entry_start_test.cc host/code_services_test.cc
    host/dialog_services_test.cc host/dialog_list_services_test.cc
    host/reference_services_test.cc
    host/method_code_services_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()

# It starts the program as it runs, beside its byte-swap templates: the
# extensions folder is looked for beside the test program.
if(QZ_TESTS)
  set(QZ_COMMANDS_EXTENSIONS "${CMAKE_CURRENT_BINARY_DIR}/Qz Extensions")
  add_custom_command(
    OUTPUT "${QZ_COMMANDS_EXTENSIONS}/ByteSwap.txt"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QZ_COMMANDS_EXTENSIONS}"
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/app/ByteSwap.txt
            "${QZ_COMMANDS_EXTENSIONS}/ByteSwap.txt"
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/app/ByteSwap.txt)
  add_custom_target(qz_commands_test_extensions DEPENDS "${QZ_COMMANDS_EXTENSIONS}/ByteSwap.txt")
  cmake_language(DEFER CALL add_dependencies commands_tests qz_commands_test_extensions qz_app_resources)
endif()
