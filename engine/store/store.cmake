# Sources and tests of the engine's storage layer (paths relative to engine/):
# errors and neighbour services, the cache zone, the data file and its
# segments, address tables and allocation, records, locks and caches, relations.
list(APPEND ENGINE_SOURCES
  store/engine_errors.cc
  store/engine_services.cc
  store/engine_reporting.cc
  store/engine_process.cc
  store/field_descriptors.cc
  store/lock_areas.cc
  store/table_list.cc)
include(store/cache_zone.cmake)
include(store/flush.cmake)
include(store/data_file.cmake)
include(store/records.cmake)
include(store/locks.cmake)
include(store/lifecycle.cmake)
