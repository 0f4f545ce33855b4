// The scrap of flavours over the system clipboard: texts both ways with
// their line ends, flavours under their registered names, reads that stay
// within the data's block, the bridge called on each operation, and
// another program's change told through the event calls.
#include "platform/tbx_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"

namespace {

std::string Read(OSType type) {
  const TbxHandle h = TbxHandleNew(0);
  const int32_t length = TbxClipboardGet(h, type, nullptr);
  std::string out;
  if (length > 0) {
    HandleStateSaver saver(h);
    out.assign(saver.as<const char>(), size_t(length));
  }
  TbxHandleDispose(h);
  return length < 0 ? "<" + std::to_string(length) + ">" : out;
}

std::string Native(uint32_t format) {
  std::vector<uint8_t> bytes;
  if (!TbxSystemClipboardGet(format, &bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

struct BridgeCall {
  int16_t op;
  uint32_t format;
  OSType type;
};
std::vector<BridgeCall> gCalls;
int32_t gAnswer = 0;
int32_t Bridge(int16_t op, uint32_t format, void*, TbxHandle, OSType type, const void*,
               int32_t* length) {
  gCalls.push_back(BridgeCall{op, format, type});
  if (gAnswer && length) *length = 7;
  return gAnswer;
}

class Clipboard : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetClipboard();
    tbx::ResetInput();
    gCalls.clear();
    gAnswer = 0;
  }
  void TearDown() override { tbx::ResetClipboard(); }
};

TEST_F(Clipboard, TextsCrossWithTheirLineEnds) {
  ASSERT_EQ(TbxClipboardPut(3, TbxFourCC("TEXT"), "a\rb"), kNoErr);
  EXPECT_EQ(Native(kTbxCfText), "a\nb");
  EXPECT_EQ(Read(TbxFourCC("TEXT")), "a\rb");
  // Another program's text: LF and CR LF become CR, UTF-8 Mac Roman.
  const std::string theirs = "x\ny\r\n\xC3\xA9";
  tbx::ClipboardSetByOtherProgram(kTbxCfText, theirs.data(), int32_t(theirs.size()));
  EXPECT_EQ(Read(TbxFourCC("TEXT")), "x\ry\r\x8E");
  EXPECT_EQ(Read(TbxFourCC("PICT")), "<-102>");
  EXPECT_EQ(TbxScrapDataLength(TbxFourCC("TEXT")), 5);
}

TEST_F(Clipboard, FlavoursGoUnderTheirNamesAndReadsStayInTheBlock) {
  ASSERT_EQ(TbxClipboardPut(4, TbxFourCC("abcd"), "wxyz"), kNoErr);
  const uint32_t format = TbxSystemClipboardRegisterFormat("MAC abcd");
  EXPECT_GE(format, kTbxFirstRegisteredFormat);
  EXPECT_EQ(TbxSystemClipboardRegisterFormat("MAC abcd"), format);
  EXPECT_EQ(Native(format).size(), 8u);  // the length in front
  EXPECT_EQ(Read(TbxFourCC("abcd")), "wxyz");
  // Offsets move on past what was read.
  const TbxHandle h = TbxHandleNew(0);
  int32_t offset = 1;
  EXPECT_EQ(TbxClipboardGet(h, TbxFourCC("abcd"), &offset), 3);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(TbxClipboardGet(TbxHandle{}, TbxFourCC("abcd"), nullptr), 4);
  TbxHandleDispose(h);
  // A block whose length in front claims more than it holds.
  const uint8_t lying[] = {0xE8, 0x03, 0, 0, 'o', 'k'};  // 1000, then two bytes
  tbx::ClipboardSetByOtherProgram(format, lying, int32_t(sizeof lying));
  EXPECT_EQ(Read(TbxFourCC("abcd")), "ok");
  const uint8_t cut[] = {1, 0};
  tbx::ClipboardSetByOtherProgram(format, cut, 2);
  EXPECT_EQ(Read(TbxFourCC("abcd")), "<-102>");
}

TEST_F(Clipboard, EveryOperationCallsTheBridgeAndChangesAreTold) {
  const uint32_t before = TbxSystemClipboardChangeCount();
  ASSERT_EQ(TbxScrapClear(), kNoErr);
  ASSERT_EQ(TbxScrapPutData(2, TbxFourCC("TEXT"), "hi"), kNoErr);
  EXPECT_EQ(TbxSystemClipboardChangeCount(), before + 2);  // one a clear, one a put
  TbxClipboardBridgeSet(&Bridge);
  TbxClipboardPut(2, TbxFourCC("TEXT"), "hi");
  Read(TbxFourCC("TEXT"));
  TbxClipboardEnd();
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].op, 1);
  EXPECT_EQ(gCalls[1].op, 0);
  EXPECT_EQ(gCalls[2].op, -1);
  // A bridge that does the get answers for the layer.
  gAnswer = 1;
  EXPECT_EQ(TbxClipboardGet(TbxHandle{}, TbxFourCC("TEXT"), nullptr), 7);
  // Another program's change is told at the next event call, once per format.
  gAnswer = 0;
  gCalls.clear();
  tbx::ClipboardSetByOtherProgram(kTbxCfText, "z", 1);
  TbxEvent e{};
  TbxEventNext(0xFFFF, &e, 0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].op, 2);
  EXPECT_EQ(gCalls[0].format, kTbxCfText);
  TbxEventNext(0xFFFF, &e, 0);
  EXPECT_EQ(gCalls.size(), 1u);
}

}  // namespace
