# The engine's start: the tables between its areas, installed by the engine
# itself (paths relative to engine/).
list(APPEND ENGINE_SOURCES start/engine_start.cc)
