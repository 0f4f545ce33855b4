# The fault sweeps of the operations that write a data file (paths relative
# to maintenance/): a binary of their own, as it replaces operator new.
qz_test(maintenance_sweep_tests
  SOURCES sweeps/operation_sweep_test.cc
  LIBS qz_maintenance qz_fixtures
  LABELS full)
