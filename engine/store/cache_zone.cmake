# The engine's cache zone (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  store/cache_zone.cc
  store/cache_zone_blocks.cc
  store/cache_zone_compact.cc
  store/cache_handle_copy.cc)
qz_test(engine_cache_zone_tests
  SOURCES store/cache_zone_test.cc store/cache_zone_model_test.cc store/cache_handle_copy_test.cc
  LIBS qz_engine)
