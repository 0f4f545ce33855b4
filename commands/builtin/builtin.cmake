# The parameter frame, the dispatcher and its tables, the commands the
# dispatcher runs itself (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  builtin/alert_commands.cc
  builtin/alert_hooks.cc
  builtin/animated_cursor.cc
  builtin/array_commands.cc
  builtin/array_declarations.cc
  builtin/array_resize.cc
  builtin/chart_commands.cc
  builtin/command_frame.cc
  builtin/command_frame_arrays.cc
  builtin/command_neighbours.cc
  builtin/command_table.cc
  builtin/commands_start.cc
  builtin/date_commands.cc
  builtin/declare_commands.cc
  builtin/default_folder.cc
  builtin/dispatcher.cc
  builtin/document_choice.cc
  builtin/error_method_commands.cc
  builtin/field_statistics.cc
  builtin/form_variable_binding.cc
  builtin/handle_params.cc
  builtin/form_run_command.cc
  builtin/print_area_command.cc
  builtin/inline_commands.cc
  builtin/list_box_commands.cc
  builtin/entry_commands.cc
  builtin/form_object_commands.cc
  builtin/environment_commands.cc
  builtin/context_commands.cc
  builtin/internal_commands.cc
  builtin/message_window.cc
  builtin/number_commands.cc
  builtin/object_designation.cc
  builtin/resource_file_commands.cc
  builtin/runtime_support.cc
  builtin/selection_range_arrays.cc
  builtin/string_commands.cc
  builtin/structure_commands.cc
  builtin/document_commands.cc
  builtin/folder_commands.cc
  builtin/input_commands.cc
  builtin/input_state_commands.cc
  builtin/process_flag_commands.cc
  builtin/screen_commands.cc
  builtin/set_commands.cc
  builtin/window_commands.cc
  builtin/window_neighbours.cc
  builtin/sound_commands.cc
  builtin/system_commands.cc
  builtin/users_groups_commands.cc
  builtin/variable_commands.cc)
list(APPEND COMMANDS_TESTS
  builtin/animated_cursor_test.cc
  builtin/form_run_command_test.cc
  builtin/print_area_command_test.cc
  builtin/array_commands_test.cc
  builtin/array_declarations_test.cc
  builtin/chart_commands_test.cc
  builtin/command_frame_test.cc
  builtin/command_names_test.cc
  builtin/command_arguments_test.cc
  builtin/method_text_list_boxes_test.cc
  builtin/command_syntax_test.cc
  builtin/method_text_blobs_test.cc
  builtin/method_text_indexes_test.cc
  builtin/method_text_lists_test.cc
  builtin/method_text_sets_test.cc
  builtin/method_text_loops_test.cc
  builtin/method_text_numbers_test.cc
  builtin/method_text_operators_test.cc
  builtin/method_text_subtables_test.cc
  builtin/date_commands_test.cc
  builtin/dispatcher_test.cc
  builtin/list_box_commands_test.cc
  builtin/form_object_commands_test.cc
  builtin/entry_commands_test.cc
  builtin/environment_commands_test.cc
  builtin/context_commands_test.cc
  builtin/message_window_test.cc
  builtin/document_choice_test.cc
  builtin/error_method_commands_test.cc
  builtin/field_commands_test.cc
  builtin/handle_params_test.cc
  builtin/internal_commands_test.cc
  builtin/number_commands_test.cc
  builtin/form_variable_binding_test.cc
  builtin/resource_file_commands_test.cc
  builtin/runtime_support_test.cc
  builtin/string_commands_test.cc
  builtin/structure_commands_test.cc
  builtin/document_commands_test.cc
  builtin/folder_commands_test.cc
  builtin/input_commands_test.cc
  builtin/input_state_commands_test.cc
  builtin/screen_commands_test.cc
  builtin/window_commands_test.cc
  builtin/sound_commands_test.cc
  builtin/system_commands_test.cc
  builtin/users_groups_commands_test.cc
  builtin/variable_commands_test.cc)

# The names test opens the program's own resource file (resources/app).
if(QZ_TESTS)
  set_source_files_properties(builtin/command_names_test.cc builtin/command_syntax_test.cc
    builtin/command_arguments_test.cc builtin/method_text_indexes_test.cc
    builtin/method_text_numbers_test.cc builtin/method_text_subtables_test.cc
    builtin/method_text_operators_test.cc builtin/method_text_loops_test.cc
    builtin/method_text_lists_test.cc builtin/method_text_blobs_test.cc
    builtin/method_text_list_boxes_test.cc builtin/method_text_sets_test.cc builtin/entry_commands_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
