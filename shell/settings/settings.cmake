# Start-up settings and profiles (paths relative to shell/).
list(APPEND SHELL_SOURCES
  settings/ini_profile.cc)
list(APPEND SHELL_TESTS
  settings/ini_profile_test.cc)
