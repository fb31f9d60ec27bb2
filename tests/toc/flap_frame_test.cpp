// FLAP frames: the header bytes, the sequence numbers and the sign-on fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toc/flap.h"

namespace {

// Takes ints so that byte values above 0x7F, such as 0xFF, can stand in the braces without a
// narrowing error. Zeros are appended like other bytes, where a plain string literal would end at
// the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

class FlapFrameTest : public ::testing::Test {
 protected:
  // BuildFlapFrame takes this by reference and advances it. Each test gets a new fixture, so it
  // starts at 0 unless the test sets it.
  std::int32_t Sequence = 0;
};

TEST_F(FlapFrameTest, DataFrameHeaderIsBigEndian) {
  // Adding one carries into the high byte, 0x12FF to 0x1300, and the length 0x1A3 has two
  // different bytes, so swapped bytes would show in either field.
  Sequence = 0x12FF;
  const std::string data(0x1A3, 'd');
  const std::string frame = toc::BuildFlapFrame(toc::FlapData, data, Sequence);
  EXPECT_EQ(frame.substr(0, 6), Bytes({'*', 2, 0x13, 0x00, 0x01, 0xA3}));
  EXPECT_EQ(frame.substr(6), data);
  EXPECT_EQ(Sequence, 0x1300);
}

TEST_F(FlapFrameTest, SequenceWrapsFrom65535ToZero) {
  // The counter is advanced first and then written: 65534 puts 65535 in the frame, and the next
  // two frames carry 0 and 1.
  Sequence = 65534;
  EXPECT_EQ(toc::BuildFlapFrame(toc::FlapData, "a", Sequence).substr(2, 2), Bytes({0xFF, 0xFF}));
  EXPECT_EQ(toc::BuildFlapFrame(toc::FlapData, "b", Sequence).substr(2, 2), Bytes({0x00, 0x00}));
  EXPECT_EQ(toc::BuildFlapFrame(toc::FlapData, "c", Sequence).substr(2, 2), Bytes({0x00, 0x01}));
  EXPECT_EQ(Sequence, 1);
}

TEST_F(FlapFrameTest, SignonFrameCarriesVersionTagAndName) {
  Sequence = 99;
  const std::string frame = toc::BuildFlapFrame(toc::FlapSignon, "joeusers", Sequence);
  // The length 16 is 4 bytes of version, 2 of tag, 2 of name length and 8 of name.
  EXPECT_EQ(frame, Bytes({'*', 1, 0, 100, 0, 16, 0, 0, 0, 1, 0, 1, 0, 8}) + "joeusers");
}

TEST_F(FlapFrameTest, SignonFrameForAnEmptyName) {
  const std::string frame = toc::BuildFlapFrame(toc::FlapSignon, "", Sequence);
  // From offset 4 on, past the sequence: with no name the length is still 4 + 2 + 2 = 8.
  EXPECT_EQ(frame.substr(4), Bytes({0, 8, 0, 0, 0, 1, 0, 1, 0, 0}));
}

TEST_F(FlapFrameTest, ZeroLengthFrameIsHeaderOnly) {
  EXPECT_EQ(toc::BuildFlapFrame(toc::FlapSignoff, "", Sequence).size(), 6u);
}

// A command's frame carries its text and the closing NUL, counted in the length.
TEST_F(FlapFrameTest, ACommandFrameIsTheDataFrameOfTheCommandAndItsNul) {
  // With its NUL the 0x1FF text is 0x200 bytes long, so the count carries into the length's high
  // byte.
  for (const std::string& command : {std::string(), std::string("toc_send_im bob \"hi\""), std::string(0x1FF, 'c')}) {
    Sequence = 65535;
    // A counter of its own lets both builders start from 65535; a shared one would give the two
    // frames different sequence numbers.
    std::int32_t dataSequence = 65535;
    EXPECT_EQ(toc::BuildCommandFrame(command, Sequence),
              toc::BuildFlapFrame(toc::FlapData, command + std::string(1, '\0'), dataSequence));
    EXPECT_EQ(Sequence, 0);
  }
  Sequence = 6;
  EXPECT_EQ(toc::BuildCommandFrame("ab", Sequence), Bytes({'*', 2, 0, 7, 0, 3, 'a', 'b', 0}));
}

TEST(ReadFlapHeader, ReadsHighBytesWithoutSignExtension) {
  // The first byte is not '*' and the fields are read all the same; the 'x' after the six header
  // bytes is left alone.
  const toc::TFlapHeader header = toc::ReadFlapHeader(Bytes({'?', 0xF2, 0xFF, 0x80, 0x80, 0xFF, 'x'}));
  EXPECT_EQ(header.Type, 0xF2);
  EXPECT_EQ(header.Sequence, 0xFF80);
  EXPECT_EQ(header.Length, 0x80FF);
}

TEST(ReadFlapHeader, ShortBufferGivesAnEmptyHeader) {
  // One byte short of a header: even the type 2, which is there, reads as 0.
  const toc::TFlapHeader header = toc::ReadFlapHeader(Bytes({'*', 2, 0, 1, 0}));
  EXPECT_EQ(header.Type, 0);
  EXPECT_EQ(header.Length, 0);
}

TEST(ReadFlapHeader, ReadsWhatBuildFlapFrameWrote) {
  // Above 32767, so a signed 16-bit reading would come out negative.
  std::int32_t sequence = 40000;
  const toc::TFlapHeader header =
      toc::ReadFlapHeader(toc::BuildFlapFrame(toc::FlapData, std::string(300, 'q'), sequence));
  EXPECT_EQ(header.Type, toc::FlapData);
  EXPECT_EQ(header.Sequence, 40001);
  EXPECT_EQ(header.Length, 300);
}

}  // namespace
