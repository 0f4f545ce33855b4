# Opening a database and the opening at start (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  database/database_open_hooks.cc
  database/login_for_database.cc
  database/indexed_fields.cc
  database/missing_tables.cc
  database/data_file_choice.cc
  database/open_database.cc
  database/opening_run_settings.cc
  database/structure_settings.cc
  database/structure_modules.cc
  database/table_names.cc
  database/open_at_start.cc
  database/structure_check_hook.cc
  database/net_components.cc
  database/open_favourites.cc)
qz_test(maintenance_database_tests
  SOURCES database/open_database_test.cc database/login_test.cc database/open_at_start_test.cc
          database/structure_settings_test.cc database/open_favourites_test.cc
  LIBS qz_maintenance qz_fixtures)
