# Variable tables, access by name, variable references, the per-task record
# and the services the language installs (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  variables/engine_variable_services.cc
  variables/language_task.cc
  variables/variable_access.cc
  variables/variable_refs.cc
  variables/variables_table.cc)
list(APPEND LANGUAGE_TESTS
  variables/variables_test.cc)
