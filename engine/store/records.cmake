# records: sources and tests (paths relative to engine/); see store.cmake.
