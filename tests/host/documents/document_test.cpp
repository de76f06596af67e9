// Host documents: the JSON form, safe replacement on save, and refusal of
// malformed files.
#include "host/documents/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

// Exercises ReadDocument, WriteDocument and ReadBlockFile against real files in dir, which comes
// from the base fixture. Text reaches the disk through Write, which hands back the path that the
// readers take. Accepted input is judged by the fields that come back, refused input by the
// DocumentError thrown and, in the table-driven tests, by the wording of its message. The saving
// tests also inspect the directory itself, since a leftover temporary, a lost permission bit or a
// changed neighbour would not show in the document read back.
class DocumentTest : public TempDirFixture {
 protected:
  void SetUp() override { TempDirFixture::SetUp(); }
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // caller can open the path. Opening truncates, which lets the loops below reuse one file name
  // for case after case. The text goes out by its length, so a NUL inside it reaches the file.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

TEST_F(DocumentTest, RoundTripsThroughTheFile) {
  lumet::HostDocument document;
  document.settings.channelCount = 20;
  document.settings.listSeparator = ';';
  document.settings.decimalSeparator = ',';
  document.settings.rateIndex = 12;
  // The bytes include a zero in the middle and 0xFF at the end, so a block treated as a C string,
  // or as signed characters, would not come back equal.
  document.settingsBlock = lumet::StoredBlock{{0x10, 0xC5, 0x00, 0xFF}, lumet::BlockByteOrder::Big};
  std::string path = (dir / "a.lumet").string();
  lumet::WriteDocument(path, document);
  lumet::HostDocument read = lumet::ReadDocument(path);
  EXPECT_EQ(read.settings.channelCount, 20);
  EXPECT_EQ(read.settings.listSeparator, ';');
  EXPECT_EQ(read.settings.decimalSeparator, ',');
  EXPECT_EQ(read.settings.rateIndex, 12);
  // Fatal on purpose: the next lines dereference the optional block, which must not happen when it
  // is empty.
  ASSERT_TRUE(read.settingsBlock);
  EXPECT_EQ(read.settingsBlock->bytes, (std::vector<uint8_t>{0x10, 0xC5, 0x00, 0xFF}));
  EXPECT_EQ(read.settingsBlock->byteOrder, lumet::BlockByteOrder::Big);
  // Reading back alone would accept any spelling that the reader and writer agree on. This pins
  // the stored form: two lowercase digits a byte with no separators, so 0x10 0xC5 0x00 0xFF gives
  // 10c500ff.
  EXPECT_NE(lumet::DocumentText(document).find("\"hex\": \"10c500ff\""), std::string::npos);
}

TEST_F(DocumentTest, MissingFieldsTakeTheHostDefaults) {
  lumet::HostDocument read = lumet::ReadDocument(Write("b.lumet", R"({"lumetDocument": 1})"));
  // Compared with a default-constructed HostSettings rather than a number, so a change of the
  // default does not break this test.
  EXPECT_EQ(read.settings.channelCount, lumet::HostSettings{}.channelCount);
  EXPECT_FALSE(read.settingsBlock);
}

TEST_F(DocumentTest, SavingReplacesTheOldFileAndLeavesNoTemporary) {
  std::string path = Write("c.lumet", "old");
  lumet::WriteDocument(path, lumet::HostDocument{});
  // The old content was not a document, so a read that succeeds shows that the new text took its
  // place.
  EXPECT_NO_THROW(lumet::ReadDocument(path));
  int files = 0;
  // The bool adds 0 or 1, so only regular files count; a stray temporary beside the saved document
  // would make the total 2.
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(DocumentTest, SavingWhereNoFileCanBeMadeFailsAndKeepsNothingHalfWritten) {
  // The parent folder does not exist, so the save cannot create a file there and has to report it
  // as a DocumentError.
  EXPECT_THROW(lumet::WriteDocument((dir / "missing" / "d.lumet").string(), lumet::HostDocument{}),
               lumet::DocumentError);
  // A directory in the document's place: the rename fails, the temporary goes.
  fs::create_directories(dir / "e.lumet" / "inside");
  EXPECT_THROW(lumet::WriteDocument((dir / "e.lumet").string(), lumet::HostDocument{}), lumet::DocumentError);
  EXPECT_TRUE(fs::exists(dir / "e.lumet" / "inside"));
  // Only directories were made here, so a regular file found now could only be left over from one
  // of the two failed saves.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 0);
}

TEST_F(DocumentTest, MalformedDocumentsAreRefused) {
  const char* texts[] = {
      "not json",
      R"({"lumetDocument": 2})",
      R"([1, 2])",
      R"({"lumetDocument": 1, "host": {"listSeparator": ";;"}})",
      R"({"lumetDocument": 1, "host": {"channelCount": "many"}})",
      R"({"lumetDocument": 1, "host": {"channelCount": 70000}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "middle", "hex": "00"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big", "hex": "0"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big", "hex": "zz"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big"}})",
  };
  for (const char* text : texts) {
    // The text is streamed into the failure message, because the file name is the same for all the
    // cases and would not tell which one was accepted.
    EXPECT_THROW(lumet::ReadDocument(Write("bad.lumet", text)), lumet::DocumentError) << text;
  }
  // A file that cannot be opened is reported by the same exception type as one with bad content,
  // so callers need a single handler.
  EXPECT_THROW(lumet::ReadDocument((dir / "absent.lumet").string()), lumet::DocumentError);
}

// Every field a document may hold, each wrong in a way it once slipped through:
// refused with one line that names the field.
TEST_F(DocumentTest, EveryFieldIsCheckedStrictlyAndTheMessageNamesIt) {
  const struct {
    const char* host;  // the "host" object's text, or a whole document when it starts with {"lumetDocument"
    // Looked for anywhere in the message; a field inside the block is given with its dotted path,
    // as in settingsBlock.hex.
    const char* field;
  } cases[] = {
      {R"({"lumetDocument": true})", "lumetDocument"},
      {R"({"lumetDocument": 1.5})", "lumetDocument"},
      {R"({"lumetDocument": "1"})", "lumetDocument"},
      {R"({"lumetDocument": 1, "host": 7})", "host"},
      {R"({"lumetDocument": 1, "host": []})", "host"},
      {R"({"channelCount": 0})", "channelCount"},
      {R"({"channelCount": -1})", "channelCount"},
      {R"({"channelCount": 33})", "channelCount"},
      {R"({"channelCount": 1000})", "channelCount"},
      {R"({"channelCount": 18446744073709551615})", "channelCount"},
      {R"({"channelCount": 16.5})", "channelCount"},
      {R"({"channelCount": "16"})", "channelCount"},
      {R"({"rateIndex": "8"})", "rateIndex"},
      {R"({"listSeparator": "\u0000"})", "listSeparator"},
      {R"({"listSeparator": "5"})", "listSeparator"},
      {R"({"listSeparator": "t"})", "listSeparator"},
      {R"({"listSeparator": " "})", "listSeparator"},
      {R"({"listSeparator": "\t"})", "listSeparator"},
      {R"({"listSeparator": "\u007f"})", "listSeparator"},
      {R"({"decimalSeparator": "+"})", "decimalSeparator"},
      {R"({"decimalSeparator": "("})", "decimalSeparator"},
      {R"({"decimalSeparator": "}"})", "decimalSeparator"},
      {R"({"decimalSeparator": "^"})", "decimalSeparator"},
      {R"({"decimalSeparator": ""})", "decimalSeparator"},
      {R"({"decimalSeparator": 46})", "decimalSeparator"},
      {R"({"listSeparator": ";", "decimalSeparator": ";"})", "decimalSeparator"},
      {R"({"lumetDocument": 1, "settingsBlock": {"hex": 12}})", "settingsBlock.hex"},
      {R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": 1, "hex": ""}})", "settingsBlock.byteOrder"},
      {R"({"lumetDocument": 1, "settingsBlock": "00"})", "settingsBlock"},
  };
  for (const auto& c : cases) {
    // rfind with position 0 can match only at the start, so this is a prefix test. Whole documents
    // pass unchanged; {"channelCount": 0} becomes {"lumetDocument": 1, "host": {"channelCount":
    // 0}}, where the added brace closes the outer object.
    const std::string text = std::string(c.host).rfind("{\"lumetDocument\"", 0) == 0
                                 ? std::string(c.host)
                                 : std::string(R"({"lumetDocument": 1, "host": )") + c.host + "}";
    // EXPECT_THROW would check the type but not give access to the message, hence the explicit
    // try. ADD_FAILURE is not fatal, so one accepted case does not hide the ones after it.
    try {
      lumet::ReadDocument(Write("bad.lumet", text));
      ADD_FAILURE() << text << " was accepted";
    } catch (const lumet::DocumentError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.field), std::string::npos) << text << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  // The limits themselves pass.
  const auto good = lumet::ReadDocument(
      Write("good.lumet",
            R"({"lumetDocument": 1, "host": {"channelCount": 32, "listSeparator": ";", "decimalSeparator": ","}})"));
  // Together with the refused 0 and 33 above, the accepted 1 and 32 fix both ends of the range as
  // inclusive.
  EXPECT_EQ(good.settings.channelCount, 32);
  EXPECT_EQ(lumet::ReadDocument(Write("one.lumet", R"({"lumetDocument": 1, "host": {"channelCount": 1}})"))
                .settings.channelCount,
            1);
}

// What a hostile or mistyped document tries: each refused in one short line
// that says what is wrong, however long or deep the text.
TEST_F(DocumentTest, HostileAndMistypedDocumentsAreRefusedInOneShortLine) {
  // Valid nesting, 100000 levels deep: a reader that recursed once per level could exhaust the
  // stack, so the depth has to be limited during the parse.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The 100 bytes held back leave room for the JSON around the filler, so these files stay within
  // the size limit and are refused for the field at fault. The expected messages quote only the
  // start of the value, followed by an ellipsis.
  const std::string huge((4 << 20) - 100, 'x');  // all but the limit
  const struct {
    // A std::string rather than a pointer, because one case holds a NUL. Its explicit length of 29
    // counts the 20 bytes of the document, the NUL, the 7 letters and the literal's own
    // terminator; the first NUL is therefore byte 21, counted from 1.
    std::string text;
    std::string message;  // what follows "cannot read document PATH: "
  } cases[] = {
      {"{\"lumetDocument\": " + deep + "}", "nested deeper than 64 levels"},
      {R"({"lumetDocument": 1, "host": {"channelCount": 4, "channelCount": 8}})",
       "the key \"channelCount\" appears twice in one object"},
      {R"({"lumetDocument": 1, "lumetDocument": 1})", "the key \"lumetDocument\" appears twice in one object"},
      {R"({"lumetDocument": 1, "host": {"chanelCount": 99}})",
       "host: unknown key \"chanelCount\" (known: channelCount, listSeparator, decimalSeparator, rateIndex)"},
      {R"({"lumetDocument": 1, "hots": {}})",
       "document: unknown key \"hots\" (known: lumetDocument, host, settingsBlock)"},
      {R"({"lumetDocument": 1, "settingsBlock": {"hex": "", "order": "big"}})",
       "settingsBlock: unknown key \"order\" (known: byteOrder, hex)"},
      {std::string("{\"lumetDocument\": 1}\0garbage", 29), "a NUL byte at byte 21"},
      {R"({"lumetDocument": 1, "host": {"channelCount": ")" + huge + "\"}}",
       "host.channelCount must be an integer from 1 to 32, not \"xxxxxxxxxxxxxxxxxxxxxxxx\"\xE2\x80\xA6"},
      {R"({"lumetDocument": 1, "host": {"listSeparator": [")" + huge + "\"]}}",
       "host.listSeparator must be one printable ASCII character that is not a letter, a digit, a blank or one of "
       "+-*/^()[]{}, not an array"},
      {R"({"lumetDocument": {"a": ")" + huge + "\"}}", "lumetDocument must be the integer 1, not an object"},
      {R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": ")" + huge + "\", \"hex\": \"\"}}",
       "byte order must be \"little\" or \"big\", not \"xxxxxxxxxxxxxxxxxxxxxxxx\"\xE2\x80\xA6"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("hostile.lumet", c.text);
    try {
      lumet::ReadDocument(path);
      // Cut to 80 characters, since some of these texts run to megabytes.
      ADD_FAILURE() << c.text.substr(0, 80) << " was accepted";
    } catch (const lumet::DocumentError& error) {
      // The whole message is compared, not searched, so extra lines or an uncut value would fail
      // here.
      EXPECT_EQ(std::string(error.what()), "cannot read document " + path + ": " + c.message);
    }
  }
  // A byte-order mark before the document, and white space after it, are no fault.
  const auto marked = lumet::ReadDocument(
      Write("marked.lumet", "\xEF\xBB\xBF{\"lumetDocument\": 1, \"host\": {\"channelCount\": 3}}\n\n "));
  // A count of 3 read from the file shows that the content after the mark was really parsed.
  EXPECT_EQ(marked.settings.channelCount, 3);
}

// A document that is not JSON is named with the line and column (in
// characters) where the parser stopped, counted by hand here.
TEST_F(DocumentTest, TextThatIsNotJsonIsNamedWithItsLineAndColumn) {
  const struct {
    std::string text;
    // The column is where the parser gave up, not where the bad word starts. In the first case
    // "trailing" begins at column 22, but "tr" could still become true, so the stop is at the "a",
    // column 24. The two-byte letter in the fifth case counts as one column, giving 11 rather than
    // 12, and a leading byte-order mark counts as none.
    std::string message;  // what follows "PATH: "
  } cases[] = {
      {R"({"lumetDocument": 1} trailing)", "not JSON at line 1, column 24: not a value; expected the end of the text"},
      {"{\"lumetDocument\": 1,\n \"host\": {\"channelCount\": 4,}}",
       "not JSON at line 2, column 29: unexpected '}'; expected a key in double quotes"},
      {"{\"lumetDocument\": 1, \"host\": {\n",
       "not JSON at line 2, column 1: unexpected end of input; expected a key in double quotes"},
      {"", "not JSON at line 1, column 1: unexpected end of input; expected a value"},
      {"{\"a\": \"\xCF\x80\" x}", "not JSON at line 1, column 11: not a value; expected '}'"},
      {"\xEF\xBB\xBFnonsense", "not JSON at line 1, column 2: not a value"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("not-json.lumet", c.text);
    try {
      lumet::ReadDocument(path);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const lumet::DocumentError& error) {
      // These messages start with the path itself, without the "cannot read document" that
      // precedes the refusals in the test above.
      EXPECT_EQ(std::string(error.what()), path + ": " + c.message) << c.text;
    }
  }
}

// A sparse file stands for a huge document: it is refused by its size, unread.
TEST_F(DocumentTest, DocumentsAndBlockFilesAreRegularFilesOfAtMostFourMebibytes) {
  const std::string big = (dir / "big.lumet").string();
  std::ofstream(big) << R"({"lumetDocument": 1})";
  // Growing the file leaves its valid opening text in place and puts it one byte over the limit.
  fs::resize_file(big, uintmax_t(lumet::MaxDocumentBytes) + 1);
  const std::string limit = (dir / "limit.bin").string();
  std::ofstream(limit) << "";
  fs::resize_file(limit, uintmax_t(lumet::MaxDocumentBytes));
  // A file of exactly the limit is still read in full, so the bound is inclusive.
  EXPECT_EQ(lumet::ReadBlockFile(limit).size(), size_t(lumet::MaxDocumentBytes));
  const std::string fifo = (dir / "fifo").string();
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // reader that simply opened it would hang the test. /dev/zero in turn never reaches an end.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{big, "larger than 4 MiB"},
               {dir.string(), "it is a folder"},
               {"/dev/zero", "not a regular file"},
               {fifo, "not a regular file"}};
  for (const auto& c : cases) {
    // Both readers must refuse the same paths for the same reasons, so each path goes through the
    // two of them.
    for (bool block : {false, true}) {
      try {
        if (block) {
          lumet::ReadBlockFile(c.path);
        } else {
          lumet::ReadDocument(c.path);
        }
        ADD_FAILURE() << c.path << " was read";
      } catch (const lumet::DocumentError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
      }
    }
  }
}

TEST_F(DocumentTest, SavingKeepsTheDocumentsPermissionsAndNeverFollowsAPlantedTemporaryName) {
  const std::string path = Write("kept.lumet", "old");
  // An unusual mode, so that it cannot be matched by chance: a new file would commonly get 0644 or
  // 0600. A save that replaces the file has to carry the old mode over.
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  lumet::WriteDocument(path, lumet::HostDocument{});
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  // The temporary name it once had, planted as a link to another file.
  const std::string victim = Write("victim", "precious");
  // WriteDocument runs in this same process, so getpid gives the number that such a name would
  // carry.
  fs::create_symlink(victim, path + ".tmp" + std::to_string(::getpid()));
  lumet::WriteDocument(path, lumet::HostDocument{});
  std::ifstream in(victim);
  // Writing through the link would have replaced this text with a document.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");
}

}  // namespace
