# The engine's context: its errors, the services of its neighbours, error
# reporting, the per-process engine state, lock areas and the write section
# (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  context/engine_errors.cc
  context/engine_services.cc
  context/engine_inner.cc
  context/engine_reporting.cc
  context/engine_process.cc
  context/lock_areas.cc
  context/write_section.cc)
qz_test(engine_context_tests
  SOURCES context/write_section_test.cc
  LIBS qz_engine)
