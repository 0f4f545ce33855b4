# The application's start-up services (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  app/engine_reporter.cc
  app/engine_work_services.cc
  app/maintenance_services.cc)
