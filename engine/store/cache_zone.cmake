# The engine's cache zone (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  store/cache_zone.cc)
