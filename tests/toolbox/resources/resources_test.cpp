// The Resource Manager on real files: the chain's search order, current-file
// lookups, detaching and releasing, string lists and malformed files.
#include "toolbox/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"
#include "toolbox/pascal_text.h"
#include "toolbox/resource_file.h"

namespace {

// Builds a list as a two-byte count, high byte first, then each text behind its length byte. A
// count of zero or more replaces the real number of strings, which makes a list that claims more
// than it holds; a text must stay below 256 bytes to fit its length byte.
std::string StringList(std::initializer_list<std::string> strings, int count = -1) {
  std::string data;
  const int stated = count < 0 ? int(strings.size()) : count;
  data += char(stated >> 8);
  data += char(stated);
  for (const std::string& text : strings) {
    data += char(text.size());
    data += text;
  }
  return data;
}

// The buffer starts as 0xAA, so if GetIndString left it alone the result would be 170 bytes of
// filler and not the empty text that the tests expect.
std::string IndString(int16_t id, int16_t index) {
  Str255 out;
  std::memset(out, 0xAA, sizeof out);
  GetIndString(out, id, index);
  return FromPascal(out);
}

constexpr ResType StrList = FourCharCode("STR#");

class ResourceChain : public testing::Test {
 protected:
  // Files are opened older first: "older" (the host's role), then "newer".
  void SetUp() override {
    // ID 100 is in both files to show which one wins, 200 is only in the older file and 300 only
    // in the newer one.
    older_ = Write("older.rsrc", {{StrList, 100, "", StringList({"older one", "older two"})},
                                  {StrList, 200, "", StringList({"only in older"})}});
    newer_ = Write("newer.rsrc", {{StrList, 100, "", StringList({"newer one"})},
                                  {StrList, 300, "", StringList({"a", "b"}, 5)},
                                  {FourCharCode("DATA"), 1, "", "xyz"}});
    // The order matters: the file opened last becomes the current one, and searches start there.
    olderRef_ = OpenResourceFile(older_.c_str());
    newerRef_ = OpenResourceFile(newer_.c_str());
    ASSERT_GT(olderRef_, 0);
    ASSERT_GT(newerRef_, 0);
  }
  // The files are closed before the allocator is reset, so handles still loaded are freed by the
  // allocator that made them. A test that closes the newer file itself opens it again and stores
  // the number for this step.
  void TearDown() override {
    CloseResFile(newerRef_);
    CloseResFile(olderRef_);
    SetResourceAllocator(nullptr, nullptr);
  }

  // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a failed
  // write the path is still returned, and the checks in SetUp stop the test if the file cannot be
  // opened.
  static std::string Write(const std::string& name, const std::vector<ResourceEntry>& entries) {
    const std::string path = ScratchPath("resources_" + name);
    std::string error;
    EXPECT_TRUE(WriteResourceFile(path, entries, &error)) << error;
    return path;
  }

  std::string older_, newer_;
  // -1 is also what OpenResourceFile returns on failure, so a number that was not set fails the
  // checks in SetUp.
  int16_t olderRef_ = -1, newerRef_ = -1;
};

TEST_F(ResourceChain, TheFileOpenedLastIsCurrent) { EXPECT_EQ(CurResFile(), newerRef_); }

TEST_F(ResourceChain, IndexedStringsSearchFromTheCurrentFileDown) {
  EXPECT_EQ(IndString(100, 1), "newer one");      // the current file hides the older one's list
  EXPECT_EQ(IndString(200, 1), "only in older");  // found further down the chain
  UseResFile(olderRef_);
  EXPECT_EQ(IndString(100, 2), "older two");
  EXPECT_EQ(IndString(300, 1), "");  // files opened later are above the current one
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(ResourceChain, Get1ResourceSearchesTheCurrentFileOnly) {
  EXPECT_EQ(Get1Resource(StrList, 200), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_NE(GetResource(StrList, 200), nullptr);
  // A lookup that succeeds clears the resNotFound left by the one before.
  EXPECT_EQ(ResError(), noErr);
  UseResFile(olderRef_);
  EXPECT_NE(Get1Resource(StrList, 200), nullptr);
}

TEST_F(ResourceChain, MissingResourceSetsResError) {
  EXPECT_EQ(GetResource(FourCharCode("MENU"), 100), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(IndString(999, 1), "");
}

TEST_F(ResourceChain, StringIndexOutsideTheListGivesEmptyText) {
  EXPECT_EQ(IndString(100, 0), "");
  EXPECT_EQ(IndString(100, -3), "");
  // The newer list 100 holds one string. The older file's list has a second, but the search
  // settles on a list by its ID and does not go on down the chain for a missing index.
  EXPECT_EQ(IndString(100, 2), "");
  // List 300 claims five strings and holds two: reading stops at its end.
  EXPECT_EQ(IndString(300, 2), "b");
  // Index 3 is within the stated count of five, so only the end of the data can stop the read.
  EXPECT_EQ(IndString(300, 3), "");
  EXPECT_EQ(IndString(300, 5), "");
}

TEST_F(ResourceChain, AResourceIsLoadedOnceUntilReleased) {
  Handle first = Get1Resource(FourCharCode("DATA"), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(*first, 3), "xyz");
  EXPECT_EQ(GetMaxResourceSize(first), 3);
  EXPECT_EQ(Get1Resource(FourCharCode("DATA"), 1), first);
  ReleaseResource(first);
  EXPECT_EQ(ResError(), noErr);
  // The new handle is not compared with the first: the memory just freed may be handed out again
  // at the same address.
  Handle again = Get1Resource(FourCharCode("DATA"), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::string(*again, 3), "xyz");
}

TEST_F(ResourceChain, DetachedHandleBelongsToTheCallerAndOutlivesItsFile) {
  Handle detached = Get1Resource(FourCharCode("DATA"), 1);
  ASSERT_NE(detached, nullptr);
  DetachResource(detached);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(GetMaxResourceSize(detached), -1);  // no longer a resource
  // Detaching breaks the link between the resource and its handle, so the next lookup loads a
  // second copy from the file.
  Handle fresh = Get1Resource(FourCharCode("DATA"), 1);
  EXPECT_NE(fresh, detached);
  (*detached)[0] = 'Q';
  EXPECT_EQ(std::string(*fresh, 3), "xyz");
  // Closing the file frees fresh, which must not be used from here on; detached stays valid.
  CloseResFile(newerRef_);
  EXPECT_EQ(std::string(*detached, 3), "Qyz");
  DisposeResourceHandle(detached);
  newerRef_ = OpenResourceFile(newer_.c_str());
}

TEST_F(ResourceChain, DetachingOrReleasingANonResourceReportsIt) {
  Handle detached = Get1Resource(FourCharCode("DATA"), 1);
  DetachResource(detached);
  // The second call finds no resource behind the handle and reports it. The memory remains the
  // caller's, so it still has to be disposed of below.
  DetachResource(detached);
  EXPECT_EQ(ResError(), resNotFound);
  ReleaseResource(detached);
  EXPECT_EQ(ResError(), resNotFound);
  DisposeResourceHandle(detached);
}

TEST_F(ResourceChain, ClosingTheCurrentFileMakesTheNextOneDownCurrent) {
  CloseResFile(newerRef_);
  EXPECT_EQ(CurResFile(), olderRef_);
  EXPECT_EQ(IndString(100, 1), "older one");
  newerRef_ = OpenResourceFile(newer_.c_str());
  // A file opened again goes back on top of the chain, so its list 100 hides the older one once
  // more.
  EXPECT_EQ(IndString(100, 1), "newer one");
}

TEST_F(ResourceChain, ReopeningAnOpenFileReturnsItsNumberAndMakesItCurrent) {
  // No second entry is made for the same file, so the single close in TearDown is enough.
  EXPECT_EQ(OpenResourceFile(older_.c_str()), olderRef_);
  EXPECT_EQ(CurResFile(), olderRef_);
}

TEST_F(ResourceChain, UnknownFileNumbersChangeNothing) {
  UseResFile(12345);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), newerRef_);
  CloseResFile(12345);
  EXPECT_EQ(ResError(), resFNotFound);
}

// An allocator that counts, standing in for the host's handle services.
int allocated = 0;
int disposed = 0;
// A handle is a pointer to a pointer, so two blocks are made: the data and the pointer to it. An
// empty resource still gets one byte.
Handle CountingNew(int32_t size) {
  ++allocated;
  Handle handle = new Ptr;
  *handle = new char[size > 0 ? size : 1];
  return handle;
}
// The data goes first, because its address is read from the block that is deleted second.
void CountingDispose(Handle handle) {
  ++disposed;
  delete[] * handle;
  delete handle;
}
Handle FailingNew(int32_t) { return nullptr; }

TEST_F(ResourceChain, InstalledAllocatorMakesAndFreesResourceHandles) {
  // The counters are globals and keep their values between tests. The allocator goes in before the
  // first load, so both handles below come from it.
  allocated = disposed = 0;
  SetResourceAllocator(CountingNew, CountingDispose);
  Handle loaded = Get1Resource(FourCharCode("DATA"), 1);
  Handle detached = Get1Resource(StrList, 100);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(allocated, 2);
  DetachResource(detached);
  CloseResFile(newerRef_);
  EXPECT_EQ(disposed, 1);  // the loaded one; the detached one is the caller's
  DisposeResourceHandle(detached);
  EXPECT_EQ(disposed, 2);
  newerRef_ = OpenResourceFile(newer_.c_str());
}

TEST_F(ResourceChain, AllocationFailureIsMemFull) {
  SetResourceAllocator(FailingNew, CountingDispose);
  EXPECT_EQ(Get1Resource(FourCharCode("DATA"), 1), nullptr);
  EXPECT_EQ(ResError(), memFullErr);
}

TEST(ResourceFiles, OpeningFailsForMissingAndMalformedFiles) {
  const int16_t before = CurResFile();
  EXPECT_EQ(OpenResourceFile(ScratchPath("no_such_file.rsrc").c_str()), -1);
  EXPECT_EQ(ResError(), fnfErr);
  const std::string junk = ScratchPath("junk.rsrc");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // file is opened.
  std::ofstream(junk) << "this is not a resource file at all";
  EXPECT_EQ(OpenResourceFile(junk.c_str()), -1);
  EXPECT_EQ(ResError(), mapReadErr);
  EXPECT_EQ(CurResFile(), before);
}

}  // namespace
