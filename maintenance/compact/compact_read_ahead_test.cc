#include "maintenance/compact/compact_read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/datafile/address_table.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/database/open_database.h"
#include "tests/fixtures/data_builder.h"
#include "tests/fixtures/structure_builder.h"

namespace compact_detail {
namespace {

// One step as the copy sees it, with its record's bytes.
struct Seen {
  int kind;
  int32_t skipped, fromTags, number, length;
  std::vector<uint8_t> bytes;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> AllSteps(RecordReadAhead& ahead) {
  std::vector<Seen> out;
  uint8_t* bytes = nullptr;
  while (const AheadStep* s = ahead.Next(&bytes)) {
    Seen seen{s->kind, s->skipped, s->fromTags, s->head.Number(), s->head.length, {}};
    if (s->kind == AheadStep::kRecord) seen.bytes.assign(bytes, bytes + s->head.length);
    out.push_back(std::move(seen));
  }
  return out;
}

class RecordReadAheadTest : public database_test::DatabaseTest {
 protected:
  // A database of `records` records a table, every third deleted, one
  // record's data damaged, detached as the compaction detaches it.
  void DetachDatabaseOf(int32_t records) {
    fixtures::DataBuildOptions o;
    o.records = records;
    o.deleteEvery = 3;
    o.external = false;
    o.subrecords = 0;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure("Base.QzB")), 0);
    int32_t length = 0;
    const DataAddress damaged = GetRecordAddress(5001, 1, &length);
    ASSERT_GT(damaged, 0);
    {
      std::fstream f(PathOf("Base.QzD"), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(damaged) + 30);
      f.put(char(0x5a));
    }
    DataFileRewrite::DetachOptions options;
    options.readerBytes = kReaderBytes;
    ASSERT_EQ(run_.Detach(options), 0);
    NoteLostAddressPages(run_);
  }
  CompactRun run_;
};

// Over several batches (of steps and of bytes): the thread hands over what
// reading on the copy's own thread gives, a page step at each address page,
// one step for every number, the damaged record skipped.
TEST_F(RecordReadAheadTest, TheThreadHandsOverWhatReadingOnTheCopysThreadGives) {
  DetachDatabaseOf(20000);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<Seen> threaded, inline_;
  {
    RecordReadAhead ahead(run_, true);
    threaded = AllSteps(ahead);
    EXPECT_EQ(ahead.Failure(), 0);
  }
  {
    RecordReadAhead ahead(run_, false);
    inline_ = AllSteps(ahead);
  }
  ASSERT_EQ(threaded.size(), inline_.size());
  for (size_t i = 0; i < threaded.size(); ++i) ASSERT_TRUE(threaded[i] == inline_[i]) << i;
  int32_t pages = 0, records = 0, skipped = 0, numbers = 0;
  for (const Seen& s : threaded) {
    pages += s.kind == AheadStep::kPage;
    records += s.kind == AheadStep::kRecord;
    skipped += s.kind == AheadStep::kSkipped;
    numbers += s.kind != AheadStep::kPage;
  }
  int32_t wantNumbers = 0, wantPages = 0;
  for (const OldAddressTable& t : run_.addressTables) {
    wantNumbers += t.count;
    wantPages += (t.count + kRecordAddressPageEntries - 1) / kRecordAddressPageEntries;
  }
  EXPECT_EQ(numbers, wantNumbers);
  EXPECT_EQ(pages, wantPages);
  EXPECT_EQ(skipped, 1) << "the damaged record";
  EXPECT_GT(records, 20000 * 2 / 3 - 1);
}

// A copy that ends early (a stop, a failure) ends the read-ahead while its
// thread waits with full batches.
TEST_F(RecordReadAheadTest, EndingEarlyStopsTheThread) {
  DetachDatabaseOf(40000);
  ASSERT_FALSE(HasFatalFailure());
  const auto start = std::chrono::steady_clock::now();
  {
    RecordReadAhead ahead(run_, true);
    uint8_t* bytes = nullptr;
    ASSERT_NE(ahead.Next(&bytes), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace compact_detail
