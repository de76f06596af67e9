// Snapshots as PNG files: straight to the file named, or through the writer a
// program installs, with the reason of a failure kept in one line.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/scratch_files.h"
#include "toolbox/framebuffer.h"
#include "toolbox/snapshot_writer.h"

namespace toolbox {
namespace {

// Writes a two-pixel picture through WritePng, first straight to disk and then through an
// installed writer that can be told to refuse. SetSnapshotWriter hands back the writer it
// replaces, so a caller can restore it, and SnapshotFailure holds the reason of the latest failure
// until a write succeeds.
Framebuffer TwoPixels() {
  Framebuffer frame(2, 1);
  frame.At(0, 0) = 0x00102030;
  frame.At(1, 0) = 0x00FF0000;
  return frame;
}

TEST(SnapshotWriterTest, WithoutAWriterTheFileIsWrittenAndAFailureNamesIt) {
  const std::string path = ScratchPath("plain.png");
  ASSERT_TRUE(WritePng(TwoPixels(), path));
  EXPECT_EQ(SnapshotFailure(), "");
  Framebuffer read;
  ASSERT_TRUE(ReadPng(path, read));
  EXPECT_EQ(read.pixels, TwoPixels().pixels);

  // The folder does not exist, so opening the file fails and the system's own words end the
  // message.
  const std::string missing = ScratchPath("no-such-folder") + "/s.png";
  EXPECT_FALSE(WritePng(TwoPixels(), missing));
  EXPECT_EQ(SnapshotFailure(), "cannot write " + missing + ": No such file or directory");
}

TEST(SnapshotWriterTest, AnInstalledWriterTakesEverySnapshotUntilTheOneBeforeComesBack) {
  std::vector<std::string> paths;
  bool succeed = true;
  SnapshotWriter before =
      SetSnapshotWriter([&](const Framebuffer& frame, const std::string& path, std::string& reason) {
        EXPECT_EQ(frame.pixels, TwoPixels().pixels);
        paths.push_back(path);
        if (!succeed) reason = "snapshot " + path + " is refused";
        return succeed;
      });
  // An empty writer means none was installed before.
  EXPECT_FALSE(before);
  EXPECT_TRUE(WritePng(TwoPixels(), "a.png"));
  succeed = false;
  EXPECT_FALSE(WritePng(TwoPixels(), "b.png"));
  EXPECT_EQ(SnapshotFailure(), "snapshot b.png is refused");
  EXPECT_EQ(paths, (std::vector<std::string>{"a.png", "b.png"}));
  SetSnapshotWriter(std::move(before));

  const std::string path = ScratchPath("after.png");
  EXPECT_TRUE(WritePng(TwoPixels(), path));
  // Still two paths: the restored state bypassed the lambda.
  EXPECT_EQ(paths.size(), 2u);
  EXPECT_EQ(SnapshotFailure(), "");
  // Removing the file also proves that it was really written.
  EXPECT_EQ(std::remove(path.c_str()), 0);
}

}  // namespace
}  // namespace toolbox
