# Companion resource files, the scoped resource file, damage registers and
# operation dates (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  open/database_files.cc
  registers/companion_files.cc
  registers/use_rsrc_file.cc
  registers/damage_registers.cc)
list(APPEND MAINTENANCE_TESTS
  registers/damage_registers_test.cc)
