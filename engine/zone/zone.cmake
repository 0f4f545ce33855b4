# The cache zone: the engine's memory zone of purgeable handles, its blocks and
# compaction, the copies of handles and the scoped locks over them (paths
# relative to engine/).  Beneath the data file, which keeps its address pages
# and table headers in the zone.
list(APPEND ENGINE_SOURCES
  zone/cache_zone.cc
  zone/cache_zone_blocks.cc
  zone/cache_zone_compact.cc
  zone/cache_handle_copy.cc)
qz_test(engine_cache_zone_tests
  SOURCES zone/cache_zone_test.cc zone/cache_zone_model_test.cc zone/cache_handle_copy_test.cc
  LIBS qz_engine)
