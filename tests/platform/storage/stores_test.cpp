/*
 * Runs the JSON stores and the plain file helpers against real files in temporary folders. Opening
 * a store settles its state: the file is read, moved aside as damaged so that a fresh one can be
 * written, or refused so that nothing on disk changes. Persistence is checked by opening a second
 * store on the same folder, and log output by a LogCapture created before the store, since opening
 * already logs. Tests that need lost privileges, a file size limit or a sudden kill fork a child,
 * so the test process itself stays unaffected. The parent then judges the child's exit code, the
 * file left behind, or both.
 */
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/stores.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

using cc::test::TempFolder;

TEST(SaveStore, KeysAreStoredByNameAndWritingOneKeepsTheOthers) {
  TempFolder dir;
  {
    SaveStore s(dir.path);
    EXPECT_FALSE(s.keyExists("a"));
    EXPECT_FALSE(s.load("a"));
    ASSERT_TRUE(s.save("a", {{"coins", 5}}));
    ASSERT_TRUE(s.save("b", {{"day", 2}}));
    ASSERT_TRUE(s.save("a", {{"coins", 6}}));
    EXPECT_TRUE(s.deleteKey("missing")) << "deleting a missing key is a no-op";
  }
  // A new store on the same folder has to get its values from disk, so this checks what was
  // written and not what the first store held in memory.
  SaveStore again(dir.path);
  EXPECT_EQ((*again.load("a"))["coins"], 6);
  EXPECT_EQ((*again.load("b"))["day"], 2);
  EXPECT_TRUE(again.deleteKey("b"));
  // Opened only to reread the file: it shows that the deletion reached the disk.
  EXPECT_FALSE(SaveStore(dir.path).keyExists("b"));
  EXPECT_EQ(dir.files(), std::vector<std::string>{"save.json"}) << "no temporary files left behind";
}

TEST(SaveStore, DamagedFilesAreMovedAsideNeverDeleted) {
  // "[1, 2, 3]" is valid JSON, yet it counts as damaged because the top level must be an object
  // holding the keys.
  for (const char* damaged : {"{ not json", "[1, 2, 3]", ""}) {
    SCOPED_TRACE(damaged);
    TempFolder dir;
    ASSERT_TRUE(writeFileAtomic(dir.path / "save.json", damaged));
    LogCapture log;
    SaveStore s(dir.path);
    ASSERT_TRUE(s.file().movedAside());
    const fs::path aside = *s.file().movedAside();
    EXPECT_EQ(readFile(aside).value(), damaged) << "kept byte for byte";
    EXPECT_NE(aside.filename().string().find("save.json.corrupt-"), std::string::npos);
    EXPECT_TRUE(log.contains(LogLevel::Warning, aside.string())) << "the log says where it went";
    EXPECT_FALSE(s.keyExists("anything"));

    // A second damaged file in the same second gets its own name.
    ASSERT_TRUE(writeFileAtomic(dir.path / "save.json", damaged));
    SaveStore s2(dir.path);
    ASSERT_TRUE(s2.file().movedAside());
    EXPECT_NE(*s2.file().movedAside(), aside);
    EXPECT_TRUE(fs::exists(aside));
  }
}

// What sits at the store's path instead of a readable file; each is left exactly as it is.
struct Unreadable {
  const char* what;
  void (*make)(const fs::path& at);
  bool (*stillThere)(const fs::path& at);
};

// The checks use symlink_status, which looks at the link itself. Following it would report
// /dev/zero or a missing target and could not tell whether the link survived.
const Unreadable kUnreadable[] = {
    {"a folder", [](const fs::path& at) { fs::create_directory(at); },
     [](const fs::path& at) { return fs::is_directory(fs::symlink_status(at)); }},
    {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
     [](const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }},
    {"a link to an endless device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
     [](const fs::path& at) { return fs::is_symlink(fs::symlink_status(at)) && fs::read_symlink(at) == "/dev/zero"; }},
    {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.string() + ".gone", at); },
     [](const fs::path& at) { return fs::is_symlink(fs::symlink_status(at)); }},
};

TEST(JsonFileStore, WhatCannotBeReadIsNeverReadNorWrittenOver) {
  for (const Unreadable& u : kUnreadable) {
    // Both file names go through JsonFileStore directly, so the rule is shown to hold whatever the
    // file is called.
    for (const char* name : {"save.json", "prefs.json"}) {
      SCOPED_TRACE(std::string(u.what) + " as " + name);
      TempFolder dir;
      const fs::path at = dir.path / name;
      u.make(at);
      LogCapture log;
      // Opening must return promptly: a plain blocking open of a FIFO waits for a writer, and
      // reading /dev/zero to its end never finishes. A mistake here hangs the test instead of
      // failing it.
      JsonFileStore store(at);
      EXPECT_TRUE(store.refused());
      EXPECT_FALSE(store.movedAside());
      EXPECT_TRUE(log.contains(LogLevel::Error, at.string())) << "the log names the file";
      EXPECT_FALSE(store.has("rec"));
      // A refused store still takes the value into memory, as get shows below. The false result
      // only says that it did not reach the disk.
      EXPECT_FALSE(store.set("rec", {{"day", 1}}));
      EXPECT_FALSE(store.set("rec", {{"day", 2}})) << "every write fails, not only the first";
      EXPECT_TRUE(store.get("rec")) << "the game goes on with what it has in memory";
      size_t refusals = 0;
      for (const auto& line : log.lines()) refusals += line.text.find("not saving into") != std::string::npos;
      EXPECT_EQ(refusals, 1u) << "the refusal is logged once";
      EXPECT_TRUE(u.stillThere(at));
      EXPECT_EQ(dir.files(), std::vector<std::string>{name}) << "nothing written or moved next to it";
    }
  }
}

// The child reports through its exit code: 0 for success, 1 if the file was not refused, 2 if the
// save claimed success, 3 if privileges could not be dropped, which skips the test.
TEST(SaveStore, AFileWithoutReadPermissionIsNeverWrittenOver) {
  TempFolder dir;
  const std::string played = R"({"Phone_DIY_Data": {"dayNumber": 4, "playerCoin": 640}})";
  ASSERT_TRUE(writeFileAtomic(dir.path / "save.json", played));
  // Mode 0 blocks reading but not replacement: renaming a new file over this one needs write
  // permission on the folder only. The store therefore has to refuse by itself, as the system
  // would not stop it.
  ASSERT_EQ(::chmod((dir.path / "save.json").c_str(), 0), 0);
  // Root reads any file, so a root run drops to an unprivileged user in a child process; the
  // folder lets that user in and write, as the player's own folder would.
  ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    LogCapture quiet;
    SaveStore s(dir.path);
    const bool refused = s.file().refused();
    const bool saved = s.save("Phone_DIY_Data", {{"dayNumber", 2}, {"playerCoin", 80}});
    // _exit ends the child at once, so it does not run on into the remaining tests or the parent's
    // exit handlers.
    _exit(!refused ? 1 : saved ? 2 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the file was not refused; 2: a save wrote over it";
  // Readable again, so that the comparison also works when the tests do not run as root.
  ASSERT_EQ(::chmod((dir.path / "save.json").c_str(), 0644), 0);
  EXPECT_EQ(readFile(dir.path / "save.json").value(), played);
}

// Nested(2) gives "[[]]": depth counts the brackets open at the innermost point.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonFileStore, FilesPastTheSizeOrDepthCapAreMovedAsideAsDamaged) {
  // The size case adds up to one byte too many: 9 bytes before the padding, kMaxFileBytes - 10 of
  // padding and 2 bytes after it make kMaxFileBytes + 1.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"100000 levels of arrays in an object", "{\"k\": " + Nested(100000) + "}"},
      {"objects one level too deep",
       [] {
         std::string t;
         for (int i = 0; i < JsonFileStore::kMaxDepth + 1; ++i) t += "{\"a\":";
         return t + "1" + std::string(JsonFileStore::kMaxDepth + 1, '}');
       }()},
      {"one byte past the size cap", "{\"pad\": \"" + std::string(JsonFileStore::kMaxFileBytes - 10, 'x') + "\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const fs::path at = dir.path / "prefs.json";
    ASSERT_TRUE(writeFileAtomic(at, c.text));
    LogCapture log;
    PrefsStore p(dir.path);
    ASSERT_TRUE(p.file().movedAside());
    EXPECT_FALSE(p.file().refused());
    EXPECT_EQ(fs::file_size(*p.file().movedAside()), c.text.size()) << "kept whole";
    EXPECT_TRUE(log.contains(LogLevel::Warning, p.file().movedAside()->string()));
    // Unlike a refused file, one moved aside leaves the path free, so the store accepts writes
    // again.
    EXPECT_TRUE(p.setInt("SelectMode", 1)) << "a fresh start";
    EXPECT_EQ(PrefsStore(dir.path).getInt("SelectMode"), 1);
  }
}

TEST(JsonFileStore, FilesWithinTheCapsAreRead) {
  // The outer object counts as a level, so kMaxDepth - 1 arrays inside it land exactly on the cap.
  // Brackets within strings are not nesting. In "a\\" the last quote does close the string,
  // because the backslash before it is itself escaped; misjudging that would make the later
  // brackets count.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"nested to the cap", "{\"k\": " + Nested(JsonFileStore::kMaxDepth - 1) + "}"},
      {"brackets inside a string", R"({"k": "[[[[{{{{\"[[[[)" + std::string(200, '[') + "\"}"},
      {"escaped quotes and backslashes", R"({"k": ["a\\", "\"[[[", "\\\"{)" + std::string(100, '[') + "\"]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    ASSERT_TRUE(writeFileAtomic(dir.path / "save.json", c.text));
    LogCapture log;
    SaveStore s(dir.path);
    EXPECT_FALSE(s.file().movedAside());
    EXPECT_FALSE(s.file().refused());
    EXPECT_TRUE(s.keyExists("k"));
  }
}

TEST(SaveStore, ALinkToARegularFileIsReadThrough) {
  TempFolder dir;
  ASSERT_TRUE(writeFileAtomic(dir.path / "real.json", R"({"rec": {"day": 4}})"));
  // What the link points to decides: this one leads to a regular file and is read, while links to
  // a device or to nothing are refused.
  fs::create_symlink(dir.path / "real.json", dir.path / "save.json");
  SaveStore s(dir.path);
  EXPECT_FALSE(s.file().refused());
  EXPECT_EQ((*s.load("rec"))["day"], 4);
}

TEST(SaveStore, AFailedWriteKeepsTheOldFileAndReportsFalse) {
  TempFolder dir;
  {
    SaveStore s(dir.path);
    ASSERT_TRUE(s.save("rec", {{"v", 1}}));
  }
  const std::string before = readFile(dir.path / "save.json").value();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file size limit makes the write fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // Exceeding the limit raises SIGXFSZ, which would kill the child by default; with the signal
    // ignored, the write returns an error instead. The 4096-byte payload is well past the 256
    // bytes allowed.
    rlimit lim{256, 256};
    setrlimit(RLIMIT_FSIZE, &lim);
    LogCapture quiet;
    SaveStore s(dir.path);
    const bool ok = s.save("rec", {{"v", 2}, {"payload", std::string(4096, 'x')}});
    // Exactly one error must be logged for the one failed save; none or several give exit code 2.
    _exit(ok ? 1 : (quiet.count(LogLevel::Error) == 1 ? 0 : 2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the failed write reported success; 2: it was not logged";
  EXPECT_EQ(readFile(dir.path / "save.json").value(), before);
  // The half-written temporary file must be gone as well, not just the save left intact.
  EXPECT_EQ(dir.files(), std::vector<std::string>{"save.json"});
}

TEST(SaveStore, AProcessKilledAtRandomWhileSavingAlwaysLeavesAReadableFile) {
  TempFolder dir;
  {
    SaveStore s(dir.path);
    ASSERT_TRUE(s.save("rec", {{"n", -1}, {"payload", ""}}));
  }
  // A fixed seed repeats the same delays on each run, though the scheduler still varies where the
  // kill lands.
  std::mt19937 rng(1234);
  int lastSeen = -1;
  // The rounds share one folder, so each child opens what the previous killed writer left behind.
  for (int round = 0; round < 25; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SaveStore s(dir.path);
      for (int n = 0;; ++n) {
        // Payload size varies so torn writes would show as a broken document.
        s.save("rec", {{"n", n}, {"payload", std::string(static_cast<size_t>(1000 + (n % 7) * 3000), 'a' + n % 26)}});
      }
    }
    // Waits 0 to 19999 microseconds, so a kill may land before the first save or in the middle of
    // a later one.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting here makes sure the writer is gone before the file is read, and reaps the child.
    waitpid(pid, &status, 0);

    auto text = readFile(dir.path / "save.json");
    ASSERT_TRUE(text) << "round " << round;
    // With exceptions turned off, broken text gives a discarded value, which fails the is_object
    // check below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "round " << round << ": torn file";
    const auto& rec = doc["rec"];
    const int n = rec["n"];
    const std::string payload = rec["payload"];
    // n is still -1 if no child has completed a save yet; that first record does not follow the
    // payload formula.
    if (n >= 0) {
      ASSERT_EQ(payload.size(), static_cast<size_t>(1000 + (n % 7) * 3000));
      ASSERT_EQ(payload.front(), static_cast<char>('a' + n % 26));
    }
    lastSeen = n;
  }
  (void)lastSeen;
  // Temporary files of killed writers may remain; the save itself is never among the casualties.
  for (const auto& f : dir.files()) EXPECT_TRUE(f == "save.json" || f.rfind(".save.json.tmp-", 0) == 0) << f;
}

TEST(PrefsStore, IntegersPersistAndAbsentKeysReadAsTheFallback) {
  TempFolder dir;
  {
    PrefsStore p(dir.path);
    EXPECT_EQ(p.getInt("SelectMode"), -1);
    EXPECT_EQ(p.getInt("SelectMode", 3), 3);
    ASSERT_TRUE(p.setInt("SelectMode", 1));
    // A stored 0 must read back as 0 and not be taken for an absent key.
    ASSERT_TRUE(p.setInt("SelectAge", 0));
  }
  PrefsStore again(dir.path);
  EXPECT_EQ(again.getInt("SelectMode"), 1);
  EXPECT_EQ(again.getInt("SelectAge"), 0);

  // A value of the wrong type reads as the fallback, with a warning that names the key.
  ASSERT_TRUE(writeFileAtomic(dir.path / "prefs.json", R"({"SelectMode": "one"})"));
  LogCapture log;
  EXPECT_EQ(PrefsStore(dir.path).getInt("SelectMode"), -1);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "SelectMode"));
}

TEST(DataFiles, ReadWriteInsideTheFolderOnlyAndResolveTheFolder) {
  TempFolder dir;
  DataFiles files(dir.path);
  EXPECT_FALSE(files.exists("capturedImage0.png"));
  ASSERT_TRUE(files.write("capturedImage0.png", std::string("\x89PNG", 4)));
  EXPECT_TRUE(files.exists("capturedImage0.png"));
  EXPECT_EQ(files.read("capturedImage0.png")->size(), 4u);
  LogCapture log;
  // Names that climb out, start at the root or go into a subfolder are rejected for reading and
  // writing alike: a name must be a plain file name directly in the folder.
  for (const char* bad : {"../escape.png", "/etc/passwd", "sub/file", "..", ""}) {
    EXPECT_FALSE(files.write(bad, "x")) << bad;
    EXPECT_FALSE(files.read(bad)) << bad;
  }
  EXPECT_FALSE(fs::exists(dir.path.parent_path() / "escape.png"));

  // Neither level exists yet, so the call has to create both. Below, a regular file stands where a
  // parent folder is needed, and the call reports failure.
  auto resolved = resolveDataFolder(dir.path / "nested" / "data");
  ASSERT_TRUE(resolved);
  EXPECT_TRUE(fs::is_directory(*resolved));
  ASSERT_TRUE(writeFileAtomic(dir.path / "plain-file", "x"));
  EXPECT_FALSE(resolveDataFolder(dir.path / "plain-file" / "data"));
}

// A photo slot or the device id swapped for a FIFO once hung the game in its read; a huge file
// was read whole.
TEST(DataFiles, OnlyRegularFilesWithinTheCapAreRead) {
  TempFolder dir;
  ASSERT_TRUE(writeFileAtomic(dir.path / "plain", "12345"));
  fs::create_symlink(dir.path / "plain", dir.path / "link");
  fs::create_directory(dir.path / "folder");
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
  // A link is judged by its target, so this one is refused like the FIFO itself, while the link to
  // the plain file is read.
  fs::create_symlink(dir.path / "fifo", dir.path / "link-to-fifo");
  EXPECT_EQ(readFile(dir.path / "plain"), "12345");
  EXPECT_EQ(readFile(dir.path / "link"), "12345");
  // The file holds 5 bytes: a cap of 5 still reads it, and a cap of 4 gives nothing rather than
  // the first 4 bytes.
  EXPECT_EQ(readFile(dir.path / "plain", 5), "12345") << "the cap is inclusive";
  EXPECT_FALSE(readFile(dir.path / "plain", 4));
  for (const char* refused : {"folder", "fifo", "link-to-fifo", "missing"})
    EXPECT_FALSE(readFile(dir.path / refused)) << refused;
  EXPECT_FALSE(DataFiles(dir.path).read("fifo"));
}

}  // namespace
}  // namespace eng
