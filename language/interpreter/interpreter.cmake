# The interpreter: running methods, statements, the evaluator, the operators,
# command calls, runtime errors and field values (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  interpreter/assign_values.cc
  interpreter/command_step.cc
  interpreter/command_syntax.cc
  interpreter/decoded_line.cc
  interpreter/error_dialogs.cc
  interpreter/error_reports.cc
  interpreter/error_texts.cc
  interpreter/evaluator.cc
  interpreter/execution_context.cc
  interpreter/field_bytes.cc
  interpreter/field_values.cc
  interpreter/inline_operators.cc
  interpreter/method_call.cc
  interpreter/operate.cc
  interpreter/operate_pictures.cc
  interpreter/pointer_record.cc
  interpreter/process_windows.cc
  interpreter/run_method.cc
  interpreter/runtime_error_window.cc
  interpreter/statements.cc
  interpreter/text_references.cc)
list(APPEND LANGUAGE_TESTS
  interpreter/command_step_test.cc
  interpreter/decoded_line_test.cc
  interpreter/error_dialogs_test.cc
  interpreter/error_reports_test.cc
  interpreter/field_values_test.cc
  interpreter/operate_test.cc
  interpreter/process_windows_test.cc
  interpreter/run_method_test.cc
  interpreter/text_references_test.cc)

if(QZ_TESTS)
  set_source_files_properties(interpreter/run_method_test.cc interpreter/command_step_test.cc
    interpreter/text_references_test.cc interpreter/error_reports_test.cc
    interpreter/error_dialogs_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
