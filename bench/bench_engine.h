// A database for the maintenance benchmarks: a structure and a master data
// file built once in a private folder, and a fresh copy of the master opened
// with its structure for each timed run, so that every run starts from the
// same file.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_states.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs_library.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/fixtures/without_users.h"

// What the maintenance operations need before the first database is opened:
// the answer of a database without users, the preferences library, the
// memory manager and the resource manager.
inline void BenchStartMaintenance() {
  fixtures::AnswerAsDatabaseWithoutUsers();
  XmlLibraryStart();
  CreateGlobalMemoryMgr();
  PseudoResManagerInit();
}

// Forgets the data file, the running process's engine state, the tables,
// the lock areas and the engine's error, as after a close.
inline void BenchResetEngine() {
  ResetDataFileForTests();
  EngineProcessStateRelease(CurrentEngineProcess());
  EngineClearTables();
  EngineFreeLockAreas();
  EngineClearError();
}

class BenchDatabase {
 public:
  // The folder is made on first use, with the prefix given (like
  // "qz_bench_tags_"); name is the database's (name.QzB, name.QzD).
  BenchDatabase(const char* folderPrefix, const char* name) : prefix_(folderPrefix), name_(name) {}

  const std::string& Folder() {
    if (folder_.empty()) folder_ = MakeBenchFolder(prefix_);
    return folder_;
  }
  TbxFileSpec FileSpecAt(const std::string& name) { return BenchFileSpec(Folder(), name); }
  TbxFileSpec Structure() { return FileSpecAt(name_ + ".QzB"); }
  TbxFileSpec Data() { return FileSpecAt(name_ + ".QzD"); }

  // The structure of the tables and its data file, built on the first call
  // and kept as "Master.QzD"; later calls answer the first one's result.
  bool BuildOnce(const std::vector<fixtures::TableDef>& tables,
                 const fixtures::DataBuildOptions& options) {
    if (built_ != 0) return built_ > 0;
    built_ = -1;
    const int16_t ref = fixtures::BuildStructure(Structure(), tables);
    if (ref <= 0) return false;
    if (fixtures::BuildDataFile(ref, {Data()}, options) != 0) return false;
    PseudoCloseResFile(ref, true);
    BenchResetEngine();
    std::error_code ec;
    std::filesystem::rename(Folder() + "/" + name_ + ".QzD", MasterPath(), ec);
    if (ec) return false;
    built_ = 1;
    return true;
  }
  bool Built() const { return built_ > 0; }

  // Removes every file an earlier run left (all but the structure and the
  // master), copies the master to the data file and opens the database as
  // the command line would, with a fresh command line.
  bool OpenFreshCopy() {
    if (!Built()) return false;
    std::error_code ec;
    const std::string structure = name_ + ".QzB";
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name != "Master.QzD" && name != structure) std::filesystem::remove_all(entry.path(), ec);
    }
    if (!std::filesystem::copy_file(MasterPath(), Folder() + "/" + name_ + ".QzD", ec))
      return false;
    gCommandLine = CommandLineState{};
    gDatabaseFiles = DatabaseFiles{};
    return OpenDatabase(0, Structure()) == 0;
  }

  // Closes the database whatever state the operation left it in.
  void Close() {
    CloseDatabaseAfterFailure();
    DisposeDataPrefs();
    BenchResetEngine();
  }

  void RemoveFolder() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }

 private:
  std::string MasterPath() { return Folder() + "/Master.QzD"; }

  const char* prefix_;
  std::string name_;
  std::string folder_;
  int built_ = 0;  // 0 not yet, 1 built, -1 failed
};

// Runs operation once per iteration on a fresh copy of the database, built
// by build on first use, unattended; only the operation is timed.  The
// operation answers its success; the last run's seconds go to *seconds.
template <typename Build, typename Operation>
void BenchTimedOnFreshCopy(benchmark::State& state, BenchDatabase* database, Build build,
                           Operation operation, double* seconds) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!build() || !database->OpenFreshCopy()) {
      state.SkipWithError("build or open failed");
      break;
    }
    gCommandLine.unattended = true;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = operation();
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    database->Close();
    state.ResumeTiming();
    if (!ok) state.SkipWithError("the operation failed");
  }
}
