# The window table, event routing, the event-call patches, language window
# searches, typed and floating windows, control routines and process menu bars (paths relative to shell/).
list(APPEND SHELL_SOURCES
  windows/control_routines.cc
  windows/delivered_calls.cc
  windows/event_call_patches.cc
  windows/event_routing.cc
  windows/menu_bars.cc
  windows/pending_updates.cc
  windows/scope_savers.cc
  windows/startup_flags.cc
  windows/typed_windows.cc
  windows/window_forwarders.cc
  windows/window_hooks.cc
  windows/window_searches.cc
  windows/window_table.cc)
list(APPEND SHELL_TESTS
  windows/delivered_calls_test.cc
  windows/scope_savers_test.cc
  windows/typed_windows_test.cc
  windows/window_table_test.cc)
list(APPEND SHELL_TESTS windows/menu_bars_test.cc)
# The menu bars' test reads the program's own resource file (resources/app).
if(QZ_TESTS)
  set_source_files_properties(windows/menu_bars_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
