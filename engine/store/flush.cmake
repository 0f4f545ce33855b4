# The cache manager and its flush (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  store/cache_flush.cc)
