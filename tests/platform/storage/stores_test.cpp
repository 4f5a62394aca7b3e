#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/stores.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string t = (fs::temp_directory_path() / "casecraft-test-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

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
  SaveStore again(dir.path);
  EXPECT_EQ((*again.load("a"))["coins"], 6);
  EXPECT_EQ((*again.load("b"))["day"], 2);
  EXPECT_TRUE(again.deleteKey("b"));
  EXPECT_FALSE(SaveStore(dir.path).keyExists("b"));
  EXPECT_EQ(dir.files(), std::vector<std::string>{"save.json"}) << "no temporary files left behind";
}

TEST(SaveStore, DamagedFilesAreMovedAsideNeverDeleted) {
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
    rlimit lim{256, 256};
    setrlimit(RLIMIT_FSIZE, &lim);
    LogCapture quiet;
    SaveStore s(dir.path);
    const bool ok = s.save("rec", {{"v", 2}, {"payload", std::string(4096, 'x')}});
    _exit(ok ? 1 : (quiet.count(LogLevel::Error) == 1 ? 0 : 2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the failed write reported success; 2: it was not logged";
  EXPECT_EQ(readFile(dir.path / "save.json").value(), before);
  EXPECT_EQ(dir.files(), std::vector<std::string>{"save.json"});
}

TEST(SaveStore, AProcessKilledAtRandomWhileSavingAlwaysLeavesAReadableFile) {
  TempFolder dir;
  {
    SaveStore s(dir.path);
    ASSERT_TRUE(s.save("rec", {{"n", -1}, {"payload", ""}}));
  }
  std::mt19937 rng(1234);
  int lastSeen = -1;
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
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    auto text = readFile(dir.path / "save.json");
    ASSERT_TRUE(text) << "round " << round;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "round " << round << ": torn file";
    const auto& rec = doc["rec"];
    const int n = rec["n"];
    const std::string payload = rec["payload"];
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
    ASSERT_TRUE(p.setInt("SelectAge", 0));
  }
  PrefsStore again(dir.path);
  EXPECT_EQ(again.getInt("SelectMode"), 1);
  EXPECT_EQ(again.getInt("SelectAge"), 0);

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
  for (const char* bad : {"../escape.png", "/etc/passwd", "sub/file", "..", ""}) {
    EXPECT_FALSE(files.write(bad, "x")) << bad;
    EXPECT_FALSE(files.read(bad)) << bad;
  }
  EXPECT_FALSE(fs::exists(dir.path.parent_path() / "escape.png"));

  auto resolved = resolveDataFolder(dir.path / "nested" / "data");
  ASSERT_TRUE(resolved);
  EXPECT_TRUE(fs::is_directory(*resolved));
  ASSERT_TRUE(writeFileAtomic(dir.path / "plain-file", "x"));
  EXPECT_FALSE(resolveDataFolder(dir.path / "plain-file" / "data"));
}

}  // namespace
}  // namespace eng
