# Application start-up, special folders, process end and quit (paths relative to shell/).
list(APPEND SHELL_SOURCES
  app/about_box.cc
  app/cache_settings.cc
  app/database_services.cc
  app/engine_glue.cc
  app/engine_window_services.cc
  app/font_lists.cc
  app/process_end.cc
  app/process_shell_services.cc
  app/quit_services.cc
  app/quit_signals.cc
  app/record_text.cc
  app/runtime_services.cc
  app/shell_globals.cc
  app/sort_tables.cc
  app/special_folders.cc
  app/startup_resources.cc
  app/startup_routines.cc
  app/startup_settings.cc
  app/startup_windows.cc
  app/tools_app_main.cc)
list(APPEND SHELL_TESTS
  app/about_box_test.cc
  app/cache_settings_test.cc
  app/database_services_test.cc
  app/engine_glue_test.cc
  app/font_lists_test.cc
  app/process_end_test.cc
  app/program_start_test.cc
  app/quit_services_test.cc
  app/reindex_processes_test.cc
  app/sort_tables_test.cc
  app/special_folders_test.cc
  app/startup_resources_test.cc
  app/startup_routines_test.cc
  app/startup_settings_test.cc
  app/startup_windows_test.cc)

# The start-up test opens the program's own resource file (resources/app).
if(QZ_TESTS)
  set_source_files_properties(app/program_start_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
