# Dialog contexts and their accessors (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  dialogs/dialog_context.cc
  dialogs/dialog_ids.cc
  dialogs/dialog_menus.cc
  dialogs/dialog_registered.cc
  dialogs/runtime_mode.cc)
list(APPEND LANGUAGE_TESTS
  dialogs/dialog_context_test.cc)
