# The cache manager and its flush (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  store/cache_flush.cc
  store/cache_manager.cc
  store/cache_write_buffer.cc
  store/cache_flush_run.cc
  store/cache_flush_run_records.cc
  store/cache_flush_run_tables.cc
  store/cache_flush_process.cc
  store/cache_flush_release.cc)
qz_test(engine_flush_tests
  SOURCES
    store/cache_write_buffer_test.cc
    store/cache_flush_test.cc
    store/cache_flush_process_test.cc
  LIBS qz_engine)
