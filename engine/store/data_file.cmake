# data_file: sources and tests (paths relative to engine/); see store.cmake.
