/*
 * Exercises the file functions on real files in a fresh temporary folder for each test. Most tests
 * provoke a refusal and then read the folder or file again, since a failed call must also leave
 * the existing content alone. Errors are compared as portable conditions such as file_exists or as
 * the IoError values of the platform code, so callers can tell the causes apart.
 */
#include "platform/files.hpp"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/clock.hpp"
#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

class Files : public testing::Test {
 protected:
  TempFolder temp;
  // The canonical form is the demanding one on Windows.
  const Path folder = canonical_path(temp.path()).value();
  const Path file = folder / "file";
};

TEST_F(Files, InfoTellsKindSizeTimeAndWhichFileItIs) {
  ASSERT_TRUE(write_new_file(file, "12345"));
  const FileInfo info = file_info(file).value();
  EXPECT_EQ(info.kind, FileKind::Regular);
  EXPECT_EQ(info.size, 5);
  EXPECT_LT(std::abs(info.modified.seconds - system_clock().now_unix()), 600);
  EXPECT_EQ(File::open(file)->info(), info);
  // The new file has the same size and content, so only the id can tell that another file now
  // stands at this path.
  ASSERT_TRUE(write_new_file(folder / "other", "12345"));
  ASSERT_TRUE(replace_file(folder / "other", file));
  EXPECT_NE(file_info(file)->id, info.id);
  EXPECT_EQ(file_info(folder)->kind, FileKind::Directory);
  EXPECT_TRUE(is_not_found(file_info(folder / "missing").error()));
  EXPECT_TRUE(is_not_found(file_info(folder / "missing" / "below").error()));
}

TEST_F(Files, NameWithANulDoesNotMeanTheFileBeforeIt) {
  ASSERT_TRUE(write_new_file(file, "secret"));
  // The length of 9 keeps the NUL and what follows it. A path cut at the NUL would name the
  // existing "file", which would then be read or even removed.
  const Path cut = folder / path_from_utf8({"file\0.png", 9});
  EXPECT_FALSE(read_capped(cut, 100));
  EXPECT_FALSE(canonical_path(cut));
  EXPECT_FALSE(remove_file(cut));
}

TEST_F(Files, CappedReadTakesTheCapAndNotAByteMore) {
  // A line ending, the byte 0x1A and a NUL: reading in the text mode of Windows would change the
  // first and stop at the second, and a C string would end at the third.
  const std::string bytes("a\r\n\x1a\0z", 6);
  ASSERT_TRUE(write_new_file(file, bytes));
  EXPECT_EQ(read_capped(file, 6), bytes);
  EXPECT_EQ(read_capped(file, 5).error(), IoError::TooLarge);
  EXPECT_EQ(read_capped(folder, 5).error(), IoError::NotRegularFile);
  EXPECT_EQ(open_capped(file, 5).error(), IoError::TooLarge);

  const auto opened = open_capped(file, 6);
  EXPECT_EQ(opened->read_exactly(1, 2), "\r\n");
  // One byte is left at offset 5, and a request for two is an error rather than a short read. On
  // the next line, an offset of 2^32 cut to 32 bits would be 0 and wrongly succeed.
  EXPECT_EQ(opened->read_exactly(5, 2).error(), IoError::EndOfFile);
  EXPECT_EQ(opened->read_exactly(std::uint64_t{1} << 32, 1).error(), IoError::EndOfFile);
}

// Append adds at the end, Update opens without truncating, and write_new_file refuses a name that
// exists. The final read shows that none of them lost a byte.
TEST_F(Files, OnlyTheModesThatPromiseItKeepWhatIsThere) {
  for (const char* line : {"one\n", "two\n"}) {
    ASSERT_TRUE(File::open(file, File::Mode::Append)->write(line));
  }
  EXPECT_TRUE(File::open(file, File::Mode::Update));
  EXPECT_EQ(write_new_file(file, "new").error(), std::errc::file_exists);
  EXPECT_EQ(read_capped(file, 100), "one\ntwo\n");
}

TEST_F(Files, AtomicWriteReplacesAndLeavesNothingBehind) {
  // The first text is the longer one, so writing over it in place would leave its tail behind
  // "second".
  ASSERT_TRUE(write_file_atomically(file, "a longer first text"));
  ASSERT_TRUE(write_file_atomically(file, "second"));
  EXPECT_EQ(read_capped(file, 100), "second");

  EXPECT_TRUE(is_not_found(write_file_atomically(folder / "missing" / "file", "").error()));
  EXPECT_EQ(write_file_atomically(folder, "").error(), IoError::NotRegularFile);
  // This name fails only in the last step, when the temporary file exists.
  EXPECT_FALSE(write_file_atomically(folder / std::string(300, 'n'), "text"));
  // Counts for the failed writes above as well: none may leave a temporary file.
  EXPECT_THAT(list_dir(folder).value(), ElementsAre(file));
}

TEST_F(Files, PrivateDirIsMadeWithItsParentsEvenByManyAtOnce) {
  const Path deep = folder / "a" / "b" / "c";
  // Eight threads race to make the same three folders. A thread that finds one already made by
  // another must go on and report success.
  std::atomic<int> successes = 0;
  std::vector<std::jthread> threads(8);
  for (auto& thread : threads) {
    thread = std::jthread([&] { successes += ensure_private_dir(deep).has_value(); });
  }
  // Destroying the jthreads joins them, so the count is final before it is read.
  threads.clear();
  EXPECT_EQ(successes, 8);
  EXPECT_EQ(file_info(deep)->kind, FileKind::Directory);

  ASSERT_TRUE(write_new_file(file, ""));
  EXPECT_EQ(ensure_private_dir(file).error(), std::errc::file_exists);
  EXPECT_FALSE(ensure_private_dir(file / "below"));
}

TEST_F(Files, DirectoryIsPublishedByOneRenameThatReplacesNothing) {
  const Path draft = create_temp_dir(folder, ".tmp-").value();
  // The prefix ".tmp-" takes five characters, which leaves six for the part that makes the name
  // unique.
  EXPECT_THAT(path_for_display(draft.filename()), SizeIs(11));
  ASSERT_TRUE(write_new_file(draft / "one", "1"));
  ASSERT_TRUE(write_new_file(draft / "two", "2"));
  ASSERT_TRUE(create_dir(folder / "taken"));

  // The target is an empty folder, which a plain POSIX rename would replace silently. The next
  // line asks the same of two files.
  EXPECT_FALSE(rename_new(draft, folder / "taken"));
  EXPECT_EQ(rename_new(draft / "one", draft / "two").error(), std::errc::file_exists);
  ASSERT_TRUE(rename_new(draft, folder / "final"));
  EXPECT_THAT(list_dir(folder / "final").value(), SizeIs(2));
  // The second argument limits how many entries are returned, here one of the two.
  EXPECT_THAT(list_dir(folder / "final", 1).value(), SizeIs(1));

  EXPECT_FALSE(remove_empty_dir(folder / "final"));
  EXPECT_TRUE(remove_tree(folder / "final"));
  EXPECT_TRUE(is_not_found(list_dir(folder / "final").error()));
}

TEST_F(Files, LinksAreNeverFollowedInTheLastComponent) {
  const Path real = folder / "real";
  ASSERT_TRUE(create_dir(real));
  ASSERT_TRUE(write_new_file(real / "kept", "kept"));
  ASSERT_TRUE(create_dir(folder / "tree"));
  const Path linked_dir = folder / "tree" / "dir";
  MAKE_LINK_OR_SKIP(real, linked_dir);
  MAKE_LINK_OR_SKIP(real / "kept", file);

  EXPECT_EQ(file_info(file)->kind, FileKind::Link);
  EXPECT_EQ(read_capped(file, 100).error(), IoError::NotRegularFile);
  EXPECT_EQ(File::open(file, File::Mode::Append).error(), IoError::NotRegularFile);
  EXPECT_EQ(write_file_atomically(file, "new").error(), IoError::NotRegularFile);
  EXPECT_EQ(ensure_private_dir(linked_dir).error().message(), "Ordner ist ein symbolischer Link");
  // With a trailing separator the system would look through the link at the folder behind it, yet
  // the link must still be recognised.
  EXPECT_EQ(ensure_private_dir(linked_dir / "").error(), IoError::LinkedFolder);

  // Only the last component may not be a link. Here the link is in the middle, so it is followed
  // and "inside" is made in the real folder.
  EXPECT_TRUE(ensure_private_dir(linked_dir / "inside"));
  EXPECT_EQ(canonical_path(linked_dir / "inside"), real / "inside");
  // The tree contains the link to `real`. Removing it must take away the link and not the files
  // behind it, as the read of "kept" proves.
  EXPECT_TRUE(remove_tree(folder / "tree"));
  EXPECT_EQ(read_capped(real / "kept", 100), "kept");
}

TEST_F(Files, LockKeepsOutOtherHandlesUntilItsOwnCloses) {
  {
    auto holder = File::open(file, File::Mode::Update);
    ASSERT_TRUE(holder->try_lock());
    // The second handle belongs to the same process and is still refused, so the lock goes with
    // the handle and not with the process.
    EXPECT_EQ(File::open(file)->try_lock().error(), IoError::Locked);
    EXPECT_EQ(file_info(file)->size, 0);
  }
  EXPECT_TRUE(File::open(file)->try_lock());
}

TEST_F(Files, DigestAgreesWithTheOtherImplementationAndCanBeStopped) {
  // 2 MiB and 77 bytes, so the end falls on no round block. Marks 251 bytes apart do not line up
  // with powers of two, so swapped or repeated blocks would change the digest.
  std::string bytes((2 << 20) + 77, '\0');
  for (std::size_t i = 0; i < bytes.size(); i += 251) bytes[i] = static_cast<char>(i / 251);
  ASSERT_TRUE(write_new_file(file, bytes));
  const File opened = File::open(file).value();
  EXPECT_EQ(sha256_of_file(opened), sha256_hex(bytes));
  // Pieces that do not fit evenly into what is read at a time.
  const std::size_t piece_bytes = 3 << 16;
  // Pieces of 196608 bytes divide the 2097229 bytes into ten full ones and a last one of 131149,
  // which is hashed at its true length.
  std::vector<Sha256Digest> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += piece_bytes)
    pieces.push_back(sha256(std::string_view(bytes).substr(at, piece_bytes)));
  const PieceDigests digests = sha256_of_file_pieces(opened, piece_bytes).value();
  EXPECT_EQ(to_hex(digests.whole), sha256_hex(bytes));
  EXPECT_EQ(digests.pieces, pieces);
  // The given head takes the place of the file's first four bytes in the digest; the file itself
  // is not changed. `bytes` is, so this comparison has to come after those with the original
  // content.
  EXPECT_EQ(sha256_of_file(opened, {}, "head"), sha256_hex(bytes.replace(0, 4, "head")));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_EQ(sha256_of_file(opened, stop.get_token()).error(), std::errc::operation_canceled);
}

TEST_F(Files, PathsAreComparedByWholeComponents) {
  EXPECT_EQ(path_below(folder, folder / "a" / "b"), Path("a") / "b");
  EXPECT_EQ(path_below(folder / "", folder), Path());
  // "ab" begins with the letters of "a" but is its sibling, which a comparison of plain strings
  // would miss.
  EXPECT_EQ(path_below(folder / "a", folder / "ab"), std::nullopt);
  EXPECT_EQ(path_below(file, folder), std::nullopt);
  EXPECT_EQ(canonical_path(folder), folder);
  EXPECT_TRUE(list_dir(outermost_folder(folder)));
  EXPECT_EQ(path_to_utf8(path_from_utf8("Größe 🖼")), "Größe 🖼");
}

}  // namespace

}  // namespace brisal_connector_core
