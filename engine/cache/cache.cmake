# The engine's caches above the data file: the record and index page caches,
# the cache manager and its flush, and the write buffer (paths relative to
# engine/).  The zone they keep their handles in is engine/zone/.
list(APPEND ENGINE_SOURCES
  cache/cache_flush.cc
  cache/cache_manager.cc
  cache/cache_write_buffer.cc
  cache/cache_flush_run.cc
  cache/cache_flush_run_records.cc
  cache/cache_flush_run_tables.cc
  cache/cache_flush_process.cc
  cache/cache_flush_release.cc
  cache/record_cache.cc
  cache/index_page_cache.cc)
qz_test(engine_flush_tests
  SOURCES
    cache/cache_write_buffer_test.cc
    cache/cache_flush_test.cc
    cache/cache_flush_process_test.cc
  LIBS qz_engine)
qz_test(engine_page_cache_tests
  SOURCES cache/record_cache_test.cc cache/index_page_cache_test.cc
  LIBS qz_engine)
