# The start of the maintenance once a database is open (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  maintain/maintenance_start.cc
  maintain/maintenance_window_hooks.cc)
