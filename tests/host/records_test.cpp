// The records' layout: exact offsets on a 32-bit build (also pinned by
// static_asserts in the header), the same order with wider pointers elsewhere,
// and InitRecord's bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/plug_in.h"

namespace {

// One record's layout twice: as this build has it, and as a 32-bit host expects it. Both offset
// lists must name the same fields in the same order.
struct TLayoutCase {
  const char* Record;
  std::size_t Size;
  std::size_t Size32;
  std::vector<std::size_t> Offsets;    // the fields in the host's order
  std::vector<std::size_t> Offsets32;  // where a 32-bit host has them
};

std::vector<TLayoutCase> LayoutCases() {
  using namespace host;
  // The leading Size field sits at 0 and is left out, so each list starts at 4. The 32-bit figures
  // add up: PageInfoRecord is 4 + 128 + 1024 + 4 = 1160, and PrefsShowRecord, which ends with it,
  // is 28 + 1160 = 1188.
  return {
      {"LoadRecord", sizeof(LoadRecord), 1748,
       {offsetof(LoadRecord, DataDirectory), offsetof(LoadRecord, HostText), offsetof(LoadRecord, Unused),
        offsetof(LoadRecord, HostCallback), offsetof(LoadRecord, Guid), offsetof(LoadRecord, InfoText1),
        offsetof(LoadRecord, InfoText2), offsetof(LoadRecord, VersionText), offsetof(LoadRecord, InfoText3)},
       {4, 8, 12, 16, 20, 148, 404, 660, 724}},
      {"PrefsInitRecord", sizeof(PrefsInitRecord), 16,
       {offsetof(PrefsInitRecord, PageFlag), offsetof(PrefsInitRecord, MainPageName),
        offsetof(PrefsInitRecord, FirstSubPage)},
       {4, 8, 12}},
      {"SubPageNode", sizeof(SubPageNode), 12, {offsetof(SubPageNode, Name), offsetof(SubPageNode, Next)}, {4, 8}},
      {"PrefsShowRecord", sizeof(PrefsShowRecord), 1188,
       {offsetof(PrefsShowRecord, Show), offsetof(PrefsShowRecord, PageName), offsetof(PrefsShowRecord, SubPageName),
        offsetof(PrefsShowRecord, Window), offsetof(PrefsShowRecord, X), offsetof(PrefsShowRecord, Y),
        offsetof(PrefsShowRecord, PageInfo)},
       {4, 8, 12, 16, 20, 24, 28}},
      {"PageInfoRecord", sizeof(PageInfoRecord), 1160,
       {offsetof(PageInfoRecord, FirstText), offsetof(PageInfoRecord, SecondText), offsetof(PageInfoRecord, Bitmap)},
       {4, 132, 1156}},
      {"DialogRecord", sizeof(DialogRecord), 8, {offsetof(DialogRecord, Window)}, {4}},
      {"AlertRecord", sizeof(AlertRecord), 32,
       {offsetof(AlertRecord, AlertText), offsetof(AlertRecord, SecondText), offsetof(AlertRecord, Param1),
        offsetof(AlertRecord, Param2), offsetof(AlertRecord, Param3), offsetof(AlertRecord, Callback),
        offsetof(AlertRecord, CallbackData)},
       {4, 8, 12, 16, 20, 24, 28}},
      {"BroadcastRecord", sizeof(BroadcastRecord), 16,
       {offsetof(BroadcastRecord, HostId), offsetof(BroadcastRecord, Callback), offsetof(BroadcastRecord, CallbackData)},
       {4, 8, 12}},
  };
}

TEST(RecordLayout, MatchesTheHostOn32BitAndKeepsTheOrderElsewhere) {
  for (const TLayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.Record);
    // Decided by the pointer width of the build, since the exact figures can hold only where
    // pointers take four bytes.
    if (sizeof(void*) == 4) {
      EXPECT_EQ(c.Size, c.Size32);
      EXPECT_EQ(c.Offsets, c.Offsets32);
    } else {
      EXPECT_GE(c.Size, c.Size32);
      // Starts at 1 to compare each offset with the one before it; a record with a single listed
      // field, such as DialogRecord, has no pair to compare.
      for (std::size_t i = 1; i < c.Offsets.size(); ++i) EXPECT_LT(c.Offsets[i - 1], c.Offsets[i]);
    }
  }
}

TEST(RecordLayout, InitRecordZeroesAndWritesItsSizeLittleEndian) {
  host::PrefsShowRecord record;
  // Filled with a non-zero pattern first, so that any byte InitRecord failed to clear would show
  // up below.
  std::memset(&record, 0xAB, sizeof record);
  host::InitRecord(record);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  const std::size_t size = sizeof record;
  // On a 32-bit build the size is 1188, or 0x04A4, so the bytes are A4 04 00 00. The upper two are
  // zero for any size below 65536.
  EXPECT_EQ(bytes[0], size & 0xFF);
  EXPECT_EQ(bytes[1], (size >> 8) & 0xFF);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 0);
  // Starts after the four size bytes and runs over the raw memory, so padding between fields must
  // be zero too.
  for (std::size_t i = 4; i < size; ++i) {
    // An ASSERT stops at the first wrong byte instead of reporting over a thousand of them.
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
  if (sizeof(void*) == 4) {
    EXPECT_EQ(record.Size, 1188);
  }
}

}  // namespace
