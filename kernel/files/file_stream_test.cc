#include "kernel/files/file_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/files/vfile.h"
#include "kernel/files/vpath_test_support.h"

namespace {

using files_test::Text;

class FileStreamTest : public files_test::FilesTest {
 protected:
  std::unique_ptr<VFile> File(const std::string& name) {
    return std::make_unique<VFile>(Text(Path(name)), 0, 0, 0);
  }
};

TEST_F(FileStreamTest, ReadingAShortFileUsesABufferOfItsSize) {
  std::string data(100, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i);
  WriteFile("f", data);
  auto file = File("f");
  VFileStream s(file.get(), 0);
  EXPECT_EQ(s.GetError(), kFileErrNotOpen);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.OpenReading(), kFileErrAlreadyOpen);
  EXPECT_EQ(s.GetBufferCapacity(), 100);
  EXPECT_EQ(file->GetStatus(), kPathOpenRead);  // opened by the stream
  char buffer[200];
  int32_t count = 200;
  EXPECT_EQ(s.GetData(buffer, &count), kFileErrEndOfData);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(std::memcmp(buffer, data.data(), 100), 0);
  EXPECT_EQ(s.GetByte(), 0);  // the error stays
  EXPECT_EQ(s.CloseReading(), 0);
  EXPECT_EQ(s.GetError(), kFileErrNotOpen);
  EXPECT_EQ(file->GetStatus(), kPathExists);  // and closed by it
}

TEST_F(FileStreamTest, TypedValuesRoundTripThroughTheFile) {
  auto file = File("v");
  ASSERT_EQ(file->Create(false), 0);
  {
    VFileStream out(file.get(), 0);
    out.SetByteOrders(kStreamOrderBigEndian, -3);
    ASSERT_EQ(out.OpenWriting(), 0);
    EXPECT_EQ(out.PutLong(0x01020304), 0);
    EXPECT_EQ(out.PutWord(0x0506), 0);
    EXPECT_EQ(out.GetSize(), 6);
    EXPECT_EQ(out.CloseWriting(true), 0);
  }
  EXPECT_EQ(file->GetStatus(), kPathOpenReadWrite);  // the caller's opening stays
  EXPECT_EQ(file->Close(true), 0);
  EXPECT_EQ(ReadFile("v"), std::string("\x01\x02\x03\x04\x05\x06", 6));
  VFileStream in(file.get(), 0);
  in.SetByteOrders(kStreamOrderBigEndian, -3);
  ASSERT_EQ(in.OpenReading(), 0);
  EXPECT_EQ(in.GetLong(), 0x01020304);
  EXPECT_EQ(in.GetWord(), 0x0506);
  EXPECT_EQ(in.GetPos(), 6);
  EXPECT_EQ(in.CloseReading(), 0);
}

TEST_F(FileStreamTest, OneWriterPerFile) {
  auto file = File("w");
  ASSERT_EQ(file->Create(false), 0);
  VFileStream first(file.get(), 0), second(file.get(), 0);
  ASSERT_EQ(first.OpenWriting(), 0);
  EXPECT_EQ(second.OpenWriting(), kFileErrAlreadyOpen);
  EXPECT_EQ(file->SetWriterStream(&second), kFileErrAlreadyOpen);
  EXPECT_EQ(first.CloseWriting(false), 0);
  EXPECT_EQ(second.OpenWriting(), 0);
  EXPECT_EQ(second.CloseWriting(false), 0);

  ASSERT_EQ(file->Close(true), 0);
  ASSERT_EQ(file->Open(1, 0), 0);
  EXPECT_EQ(first.OpenWriting(), kFileErrReadOnly);
  VFileStream none(nullptr, 0);
  EXPECT_EQ(none.OpenWriting(), kFileErrCannotOpen);
  EXPECT_EQ(none.OpenReading(), kFileErrNotFound);
}

TEST_F(FileStreamTest, AReaderSeesWhatTheWriterStillBuffers) {
  auto file = File("shared");
  ASSERT_EQ(file->Create(false), 0);
  VFileStream writer(file.get(), 0), reader(file.get(), 0);
  ASSERT_EQ(writer.OpenWriting(), 0);
  ASSERT_EQ(writer.PutData("hello", 5), 0);
  EXPECT_EQ(file->GetSize(), 5);  // the writer's size
  ASSERT_EQ(reader.OpenReading(), 0);
  char buffer[8] = {};
  int32_t count = 5;
  EXPECT_EQ(reader.GetData(buffer, &count), 0);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  // A direct read of the file keeps its own position across the flush.
  ASSERT_EQ(writer.PutData("!!", 2), 0);
  ASSERT_EQ(file->SetPos(1), 0);
  count = 3;
  EXPECT_EQ(file->Read(buffer, &count), 0);
  EXPECT_EQ(std::string(buffer, 3), "ell");
  EXPECT_EQ(reader.CloseReading(), 0);
  EXPECT_EQ(writer.CloseWriting(true), 0);
  EXPECT_EQ(file->Close(true), 0);
  EXPECT_EQ(ReadFile("shared"), "hello!!");
}

TEST_F(FileStreamTest, LargeWritesPositionsAndSizes) {
  auto file = File("big");
  VFileStream s(file.get(), 0);
  ASSERT_EQ(file->Create(false), 0);
  ASSERT_EQ(s.OpenWriting(), 0);
  const std::string large(70000, 'L');  // more than the buffer: straight to the file
  EXPECT_EQ(s.PutData("ab", 2), 0);
  EXPECT_EQ(s.PutData(large.data(), int32_t(large.size())), 0);
  EXPECT_EQ(s.GetSize(), 70002);
  EXPECT_EQ(s.SetPos(1), 0);
  EXPECT_EQ(s.PutByte('B'), 0);
  EXPECT_EQ(s.SetPos(70010), 0);  // past the end: the file grows
  EXPECT_EQ(s.GetSize(), 70010);
  EXPECT_EQ(s.PutByte('z'), 0);
  EXPECT_EQ(s.SetSize(70005), 0);  // the buffered 'z' is dropped
  EXPECT_EQ(s.CloseWriting(true), 0);
  EXPECT_EQ(file->Close(true), 0);
  const std::string written = ReadFile("big");
  ASSERT_EQ(written.size(), 70005u);
  EXPECT_EQ(written.substr(0, 3), "aBL");
  EXPECT_EQ(written.substr(70000), std::string("LL\0\0\0", 5));
}

TEST_F(FileStreamTest, ReadingAfterSetPosAndPastTheSize) {
  std::string data(200000, '.');
  data.replace(150000, 4, "KEY!");
  data.replace(1022, 4, "WXYZ");  // across the first 1,024-byte piece
  WriteFile("r", data);
  auto file = File("r");
  VFileStream s(file.get(), 0);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.GetBufferCapacity(), 65536);
  EXPECT_EQ(s.SetPos(150000), 0);
  char key[4];
  int32_t count = 4;
  EXPECT_EQ(s.GetData(key, &count), 0);
  EXPECT_EQ(std::string(key, 4), "KEY!");
  EXPECT_EQ(s.SetPos(200001), kFileErrEndOfData);
  EXPECT_EQ(s.GetPos(), 150004);
  EXPECT_EQ(s.SetPos(0), 0);
  // Searches take the buffer, then pieces of the file beyond it.
  EXPECT_EQ(s.FindLong(0x214B4559), 0);  // "YEK!" in host order: absent
  s.SetByteOrders(kStreamOrderBigEndian, -3);
  EXPECT_EQ(s.FindLong(0x4B455921), 150004);  // "KEY!"
  EXPECT_EQ(s.FindByte('W'), 1023);
  EXPECT_EQ(s.SetPos(2000), 0);
  EXPECT_EQ(s.FindLong(0x4B455921), 150004);  // beyond the buffer now
  EXPECT_EQ(s.FindWord(0x5758), 0);           // "WX" lies before the position
  EXPECT_EQ(s.GetPos(), 2000);
  EXPECT_EQ(s.CloseReading(), 0);
}

TEST_F(FileStreamTest, AFailedWriteIsCopiedOntoTheStreamsErrorStack) {
  auto file = File("full");
  ASSERT_EQ(file->Create(false), 0);
  VFileStream s(file.get(), 0);
  ASSERT_EQ(s.OpenWriting(), 0);
  EXPECT_EQ(s.PutData("data", 4), 0);  // buffered
  tbx::FailFileWrite(1, kDskFulErr, true);
  EXPECT_EQ(s.CloseWriting(true), kFileErrCannotGrow);
  tbx::FailFileWrite(0, kDskFulErr);
  ASSERT_GE(s.GetErrorStack().GetCount(), 1);
  const VFileError* copy = s.GetErrorStack().GetAt(1);
  EXPECT_EQ(copy->frameworkCode, kFileErrCannotGrow);
  EXPECT_EQ(copy->systemError, file->GetErrorStack().GetAt(1)->systemError);
  EXPECT_EQ(file->GetWriterStream(), nullptr);  // detached all the same
}

TEST_F(FileStreamTest, AStreamOutlivingItsFileIsLeftWithoutOne) {
  auto file = File("gone");
  ASSERT_EQ(file->Create(false), 0);
  VFileStream s(file.get(), 0);
  ASSERT_EQ(s.OpenWriting(), 0);
  file.reset();
  EXPECT_EQ(s.GetFile(), nullptr);
  EXPECT_EQ(s.PutByte(1), kFileErrNotFound);
}

}  // namespace
