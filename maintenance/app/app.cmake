# The application's start-up services (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  app/maintenance_services.cc)
