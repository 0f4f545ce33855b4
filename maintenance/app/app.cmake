# The application's start-up services (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  app/engine_reporter.cc
  app/engine_work_services.cc
  app/maintenance_services.cc
  app/resource_type_swapper.cc)
list(APPEND MAINTENANCE_TESTS
  app/resource_type_swapper_test.cc)
