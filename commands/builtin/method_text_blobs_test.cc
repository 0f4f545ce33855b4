// A compressed BLOB whose header claims more bytes than it holds, expanded
// from method text: the command refuses it and leaves the BLOB as it was.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/method_text_test_support.h"

namespace {

using method_text_test::MethodTextTest;

class MethodBlobsTest : public MethodTextTest {};

TEST_F(MethodBlobsTest, ASizeRaisedPastTheStoredBytesIsRefusedAndTheBlobKept) {
  // 3000 bytes of text compressed by method 1; the size its header claims
  // lies big-endian in bytes 8 to 11.
  const std::string make =
      "t:=\"\"\rFor ($i;1;100)\rt:=t+\"the quick brown fox jumps now \"\rEnd for\r"
      "Blob put text(t;b)\rplain:=Blob byte size(b)\rBlob compress(b;1)\r"
      "Blob compression(b;method;size;stored)";
  for (const int raise : {128, 256, 1280}) {
    SCOPED_TRACE("raised by " + std::to_string(raise));
    Run(make);
    ASSERT_EQ(FirstError(), 0);
    EXPECT_EQ(Number("method"), 1);
    const int plain = int(Number("plain"));
    EXPECT_GE(plain, 3000);
    EXPECT_EQ(Number("size"), plain);
    const int claimed = plain + raise;
    ASSERT_LT(claimed, 65536);
    Run("b{10}:=" + std::to_string(claimed / 256) + "\rb{11}:=" + std::to_string(claimed % 256) +
        "\rbefore:=Blob byte size(b)\rOK:=-1\rBlob expand(b)\rafter:=Blob byte size(b)\r"
        "high:=b{10}\rlow:=b{11}");
    EXPECT_NE(Number("OK"), 1) << "a damaged BLOB is not expanded";
    EXPECT_EQ(Number("after"), Number("before"));
    EXPECT_EQ(Number("high") * 256 + Number("low"), claimed) << "the BLOB keeps its bytes";
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
  }
}

}  // namespace
