# Dialog contexts and their accessors (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  dialogs/cache_alert_dialog.cc
  dialogs/dialog_accessors.cc
  dialogs/dialog_context.cc
  dialogs/dialog_events.cc
  dialogs/dialog_ids.cc
  dialogs/dialog_menus.cc
  dialogs/dialog_object_events.cc
  dialogs/dialog_objects.cc
  dialogs/dialog_open.cc
  dialogs/dialog_positions.cc
  dialogs/dialog_registered.cc
  dialogs/dialog_services.cc
  dialogs/dialog_step.cc
  dialogs/runtime_mode.cc)
list(APPEND LANGUAGE_TESTS
  dialogs/cache_alert_dialog_test.cc
  dialogs/dialog_accessors_test.cc
  dialogs/dialog_context_test.cc
  dialogs/dialog_names_test.cc
  dialogs/dialog_objects_test.cc
  dialogs/dialog_open_test.cc
  dialogs/dialog_step_test.cc)
set_source_files_properties(dialogs/dialog_step_test.cc dialogs/dialog_names_test.cc PROPERTIES
  COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
