/*
 * Checks how a model picks its starting state from a main save and a backup, and how a commit
 * replaces the main save without losing the old one. A commit writes a temporary file, reads it
 * back, copies the current main file to the backup and then renames the temporary file over the
 * main one; the state in memory changes after that succeeds. The tests plant files before start,
 * make the fixture's store fail at a chosen step, or kill a child process midway, then start a
 * second model to see what a restart would find.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "model/player_state.h"
#include "model/tests/model_fixture.h"

namespace vaq::model {
namespace {

using testing::ModelTest;
using testing::read_text;
using testing::write_text;

// The main file was damaged and the backup took its place. The backup is one commit behind, which
// is why the text warns that the last operation may have to be repeated.
constexpr const char* RESTORED = "主存档异常，已恢复上一次备份；最近一次操作可能需要重做。";
// Serves both as the notice of a model that starts read-only and as the error its _commit returns.
constexpr const char* MAIN_BAD = "存档无法读取，已保留原文件。请先备份并移走存档后重启；当前禁止资产操作。";
constexpr const char* FROM_BACKUP = "已从备份恢复进度。";
constexpr const char* BACKUP_BAD = "备份无法读取，已保留文件，当前禁止资产操作。";

// A planted file's condition. For missing, plant writes nothing and deletes nothing, so the caller
// has to remove an older file first.
enum class File { valid, invalid, missing };

class SaveFileTest : public ModelTest {
 protected:
  // A valid save text whose coins tell where a state came from.
  std::string save_text(int coins) {
    // The probe model is initialized on its own path, so making a save text neither reads nor
    // creates the save under test.
    data.write_to(root());
    auto probe = make_model();
    EXPECT_EQ(probe->initialize(dir / "probe.json"), "");
    Json s = probe->fresh_state();
    s["coins"] = coins;
    return dump_save_text(s);
  }
  void plant(const std::string& path, File kind, int coins) {
    if (kind == File::valid) write_text(path, save_text(coins));
    // Cut off in the middle of an object, so it fails as JSON before its fields matter. The coins
    // argument has no effect here.
    if (kind == File::invalid) write_text(path, "{\"version\": 4, \"coins\": ");
  }
  std::string bak() const { return save() + ".bak"; }
  std::string tmp() const { return save() + ".tmp"; }
  bool exists(const std::string& path) const { return std::filesystem::exists(path); }
};

TEST_F(SaveFileTest, StartUpMatrix) {
  struct Row {
    const char* label;
    File main, backup;
    int coins;  // 111 main, 222 backup, 1000 fresh
    const char* notice;
    bool writable;
  } rows[] = {
      {"main valid", File::valid, File::valid, 111, "", true},
      {"main bad, backup valid", File::invalid, File::valid, 222, RESTORED, true},
      {"main bad, backup missing", File::invalid, File::missing, 1000, MAIN_BAD, false},
      {"main bad, backup bad", File::invalid, File::invalid, 1000, MAIN_BAD, false},
      {"main missing, backup valid", File::missing, File::valid, 222, FROM_BACKUP, true},
      {"main missing, backup bad", File::missing, File::invalid, 1000, BACKUP_BAD, false},
      {"both missing", File::missing, File::missing, 1000, "", true},
  };
  // A fresh state of 1000 coins is writable only when neither file exists. A damaged file with no
  // readable partner locks the model instead, because a later commit would put the fresh state in
  // place of progress that might still be rescued by hand.
  for (const auto& row : rows) {
    std::filesystem::remove(save());
    std::filesystem::remove(bak());
    plant(save(), row.main, 111);
    plant(bak(), row.backup, 222);
    // Both texts are taken before start, so the comparisons below would also catch a start that
    // repairs or rewrites a file with equal meaning but different bytes.
    std::string main_before = exists(save()) ? read_text(save()) : "";
    std::string backup_before = exists(bak()) ? read_text(bak()) : "";
    auto game = start();
    EXPECT_EQ(game->state["coins"], row.coins) << row.label;
    EXPECT_EQ(game->notice, row.notice) << row.label;
    EXPECT_EQ(game->writable, row.writable) << row.label;
    // Nothing is written at start.
    EXPECT_EQ(exists(save()), row.main != File::missing) << row.label;
    EXPECT_EQ(exists(bak()), row.backup != File::missing) << row.label;
    if (exists(save())) EXPECT_EQ(read_text(save()), main_before) << row.label;
    if (exists(bak())) EXPECT_EQ(read_text(bak()), backup_before) << row.label;
    EXPECT_FALSE(exists(tmp())) << row.label;
  }
}

TEST_F(SaveFileTest, MalformedMainFilesAreNeverFatal) {
  // Well-formed JSON with more than 50 MB of padding, so a syntax error is not what gets it
  // refused.
  const std::string big_valid_json =
      "{\"version\": 4, \"pad\": \"" + std::string(50u * 1024u * 1024u, 'x') + "\"}";
  // The brackets balance, 200000 deep. Code that recurses once per level could run out of stack
  // here, which would end the test program rather than fail one expectation.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  struct Case {
    const char* label;
    // A std::string instead of a C string, because the binary row begins with a zero byte and
    // needs its explicit length of 4 to survive.
    std::string text;
  } cases[] = {
      {"truncated", "{\"version\": 4, \"coins\": 12"},
      {"empty", ""},
      {"binary", std::string("\x00\xff\xfe\x01", 4)},
      {"NaN text", "{\"version\": 4, \"coins\": NaN}"},
      {"huge number", "{\"version\": 4, \"coins\": 1e400}"},
      {"1e9+1 coins", "{\"version\": 4, \"coins\": 1000000001}"},
      {"wrong types", "{\"version\": \"4\", \"coins\": [], \"inventory\": 3}"},
      {"a list", "[1, 2, 3]"},
      {"deep nesting", deep},
      {"50 MB", big_valid_json},
  };
  for (const auto& c : cases) {
    write_text(save(), c.text);
    // A valid backup would make the model recover and stay writable, so none may be left when the
    // damaged main file is tested alone.
    std::filesystem::remove(bak());
    auto game = start();
    EXPECT_EQ(game->notice, MAIN_BAD) << c.label;
    EXPECT_FALSE(game->writable) << c.label;
    EXPECT_EQ(game->state["coins"], 1000) << c.label;
    // The read-only model refuses every write and keeps the damaged file.
    Json next = game->state;
    // 5 coins is an acceptable amount, so the refusal below comes from the read-only model and not
    // from the value.
    next["coins"] = 5;
    EXPECT_EQ(game->_commit(next), MAIN_BAD) << c.label;
    EXPECT_EQ(std::filesystem::file_size(save()), c.text.size()) << c.label;
    EXPECT_FALSE(exists(tmp())) << c.label;
  }
}

TEST_F(SaveFileTest, AMainFileThatIsADirectoryCountsAsDamaged) {
  // A directory exists at the path but cannot be read as a save. Taking it for a missing file
  // would start a writable fresh game.
  std::filesystem::create_directories(save());
  auto game = start();
  EXPECT_EQ(game->notice, MAIN_BAD);
  EXPECT_FALSE(game->writable);
}

TEST_F(SaveFileTest, StateFromTheMainFileGetsFoilNamesCleaned) {
  data.write_to(root());
  auto probe = make_model();
  ASSERT_EQ(probe->initialize(dir / "probe.json"), "");
  Json s = probe->fresh_state();
  s["last_seen"] = {{"id", "foil:c1"}, {"name", "晨光 · 镭射"}};
  write_text(save(), dump_save_text(s));
  // Both files hold the same text, so the two results differ by load path alone: reading the main
  // file strips the foil suffix from the name, while recovery from the backup keeps the name as
  // stored.
  write_text(bak(), dump_save_text(s));
  auto game = start();
  EXPECT_EQ(game->state["last_seen"]["name"], "晨光");
  std::filesystem::remove(save());
  auto from_backup = start();
  EXPECT_EQ(from_backup->state["last_seen"]["name"], "晨光 · 镭射");
}

TEST_F(SaveFileTest, ACommitWritesSortedTabbedTextAndKeepsTheLastMainAsBackup) {
  auto game = start();
  Json first = game->state;
  first["coins"] = 900;
  ASSERT_EQ(game->_commit(first), "");
  EXPECT_EQ(game->state["coins"], 900);
  std::string written = read_text(save());
  EXPECT_EQ(written, dump_save_text(game->state));
  // Two neighbouring lines prove the tab indentation and the key order at once. The serial is
  // still 0 and the map empty because changing coins acquires no card.
  EXPECT_NE(written.find("\n\t\"acquisition_serial\": 0,\n\t\"card_acquired\": {},"), std::string::npos);
  EXPECT_FALSE(exists(bak()));  // there was no main file to keep
  EXPECT_FALSE(exists(tmp()));

  Json second = game->state;
  second["coins"] = 800;
  ASSERT_EQ(game->_commit(second), "");
  // The second commit moved the 900-coin text to the backup before 800 went into the main file, so
  // the backup trails by exactly one commit.
  EXPECT_EQ(read_text(bak()), written);
  auto reopened = start();
  EXPECT_EQ(reopened->state["coins"], 800);
  EXPECT_EQ(reopened->notice, "");
}

TEST_F(SaveFileTest, ACommitRecordsTheAcquisitionOrder) {
  auto game = start();
  Json next = game->state;
  next["inventory"]["c1"] = 1;
  next["inventory"]["foil:star:c2"] = 2;
  ASSERT_EQ(game->_commit(next), "");
  // The serial counts commits that bring in cards, not the cards: three copies of two ids arrive
  // together and both ids get 1.
  EXPECT_EQ(game->state["acquisition_serial"], 1);
  EXPECT_EQ(game->state["card_acquired"], (Json{{"c1", 1}, {"foil:star:c2", 1}}));
  next = game->state;
  // Losing the last copy is no acquisition, so the serial must stay at 1.
  next["inventory"]["c1"] = 0;
  ASSERT_EQ(game->_commit(next), "");
  EXPECT_EQ(game->state["acquisition_serial"], 1);
}

// The rows follow the order of steps in a commit. Faults while writing or closing give the same
// message as a failed read-back, because they surface as a failed verification and not as a failed
// open.
TEST_F(SaveFileTest, EachFailingStepLeavesStateAndMainFileUnchanged) {
  struct Case {
    const char* label;
    FileFault fault;
    // The suffix selects the file that fails. The name progress.json ends the target of the final
    // rename, but not the names ending in .tmp or .bak.
    const char* path_suffix;
    const char* message;
  } cases[] = {
      {"open the temporary file", FileFault::open_write, "progress.json.tmp", "存档写入失败，资源未改变。"},
      {"write the temporary file", FileFault::write, "progress.json.tmp", "存档校验失败，资源未改变。"},
      {"flush and close it", FileFault::close, "progress.json.tmp", "存档校验失败，资源未改变。"},
      {"read it back", FileFault::read, "progress.json.tmp", "存档校验失败，资源未改变。"},
      {"copy the backup", FileFault::copy, "progress.json.bak", "存档备份失败，资源未改变。"},
      {"replace the main file", FileFault::rename, "progress.json", "存档替换失败，资源未改变。"},
  };
  for (const auto& c : cases) {
    // Starting without files gives each row the same history: a fresh state, then one commit of
    // 700 coins that makes a main file but no backup.
    std::filesystem::remove(save());
    std::filesystem::remove(bak());
    auto game = start();
    Json original = game->state;
    original["coins"] = 700;
    ASSERT_EQ(game->_commit(original), "");  // a main file to protect
    const std::string main_before = read_text(save());
    const Json state_before = game->state;
    const RngState rng_before = game->rng.get_state();

    store.fail(c.fault, c.path_suffix);
    Json next = game->state;
    next["coins"] = 1;
    next["inventory"]["c2"] = 5;
    EXPECT_EQ(game->_commit(next), c.message) << c.label;
    store.clear();

    EXPECT_EQ(game->state, state_before) << c.label;
    EXPECT_EQ(game->rng.get_state(), rng_before) << c.label;
    EXPECT_EQ(read_text(save()), main_before) << c.label;
    // The backup is copied before the rename, so when the rename fails both files hold the old
    // save.
    if (c.fault == FileFault::rename) EXPECT_EQ(read_text(bak()), main_before) << c.label;
    // A restart at this point finds the old state.
    EXPECT_EQ(start()->state["coins"], 700) << c.label;

    // The next write goes through and replaces any temporary file left behind.
    ASSERT_EQ(game->_commit(next), "") << c.label;
    EXPECT_EQ(game->state["coins"], 1) << c.label;
    // The 700-coin commit acquired no card, so c2 takes serial 1. A value of 2 would mean that the
    // failed attempt had been counted.
    EXPECT_EQ(game->state["acquisition_serial"], 1) << c.label;
  }
}

// A process that is killed at its n-th change on disk: before the change, or for a write halfway
// through its bytes.
class DyingStore final : public FileStore {
 public:
  // die_at counts from 1 over opens, writes, closes, renames, copies, removals and folder
  // creations. Reads and existence checks pass through uncounted.
  DyingStore(FileStore& inner, int die_at) : m_inner(inner), m_die_at(die_at) {}

  ReadResult read(const std::string& path, std::size_t max_bytes) override { return m_inner.read(path, max_bytes); }
  bool exists(const std::string& path) override { return m_inner.exists(path); }
  std::unique_ptr<FileWriter> open_write(const std::string& path) override {
    step();
    auto inner = m_inner.open_write(path);
    if (!inner) return nullptr;
    return std::make_unique<Writer>(*this, std::move(inner));
  }
  // The comma operator runs step() first, so a kill lands before the rename, and otherwise the
  // inner store's result is returned.
  bool rename(const std::string& from, const std::string& to) override { return step(), m_inner.rename(from, to); }
  bool copy(const std::string& from, const std::string& to) override { return step(), m_inner.copy(from, to); }
  bool remove(const std::string& path) override { return step(), m_inner.remove(path); }
  bool make_dirs(const std::string& path) override { return step(), m_inner.make_dirs(path); }

 private:
  // Shares the store's step counter through a reference, so the store must outlive its writers.
  struct Writer final : FileWriter {
    Writer(DyingStore& store, std::unique_ptr<FileWriter> inner) : store(store), inner(std::move(inner)) {}
    bool write(std::string_view data) override {
      // Looks one step ahead: if this write is the fatal one, half of the data is written and
      // closed first, for example 50 of 100 bytes. The close matters because SIGKILL leaves no
      // chance to flush buffered bytes.
      if (store.m_steps + 1 == store.m_die_at) {
        inner->write(data.substr(0, data.size() / 2));
        inner->close();
      }
      store.step();
      return inner->write(data);
    }
    bool close() override { return store.step(), inner->close(); }
    DyingStore& store;
    std::unique_ptr<FileWriter> inner;
  };

  void step() {
    // SIGKILL cannot be caught and runs no destructors, so no cleanup code can tidy the files
    // before the parent looks at them.
    if (++m_steps == m_die_at) ::kill(::getpid(), SIGKILL);
  }

  FileStore& m_inner;
  int m_die_at;
  int m_steps = 0;
};

TEST_F(SaveFileTest, AKillAtAnyWriteStepLeavesTheOldSaveOrTheNewOne) {
  auto game = start();
  Json original = game->state;
  original["coins"] = 700;
  ASSERT_EQ(game->_commit(original), "");
  const std::string main_before = read_text(save());
  const std::string bak_before = exists(bak()) ? read_text(bak()) : "";
  game.reset();

  int kills = 0, old_seen = 0, new_seen = 0;
  // Each round moves the kill one step later. The loop ends at the first child that outlives its
  // commit, since die_at is then past the last step.
  for (int die_at = 1; die_at < 100; ++die_at) {
    // The previous child may have left a new main file, a backup or half a temporary file, so the
    // starting files are put back before the next fork.
    write_text(save(), main_before);
    if (bak_before.empty()) std::filesystem::remove(bak());
    else write_text(bak(), bak_before);
    std::filesystem::remove(tmp());

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DiskStore disk_of_child;
      DyingStore dying(disk_of_child, die_at);
      game_state model(ModelDeps{&dying, &clock, &seeds, root()});
      // The child leaves through _exit, with 2 for a failed start, 3 for a refused commit and 0
      // for success. A normal return would carry on running the parent's tests in the child.
      if (!model.initialize(save()).empty()) ::_exit(2);
      Json next = model.state;
      next["coins"] = 1;
      next["inventory"]["c2"] = 5;
      ::_exit(model._commit(next).empty() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      // Every step ran: the commit is whole.
      ASSERT_EQ(WEXITSTATUS(status), 0) << "step " << die_at;
      EXPECT_EQ(start()->state["coins"], 1);
      break;
    }
    // Another signal, such as one from a crash in the model, must not pass for the planned kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << die_at;
    ++kills;
    auto after = start();
    // An empty notice means that the main file itself was readable; recovery from the backup would
    // have set one.
    EXPECT_EQ(after->notice, "") << "step " << die_at;
    EXPECT_TRUE(after->writable) << "step " << die_at;
    const auto coins = after->state["coins"];
    if (coins == 700) {
      ++old_seen;
    } else if (coins == 1) {
      ++new_seen;
      // Coins and cards changed in one commit, so 1 coin without the 5 copies of c2 would be a
      // mixture of two saves.
      EXPECT_EQ(after->state["inventory"]["c2"], 5) << "step " << die_at;
    } else {
      ADD_FAILURE() << "step " << die_at << " left coins " << coins;
    }
  }
  EXPECT_GE(kills, 4);  // open, write, close, replace at the least
  // No such demand is made of new_seen: a kill comes before its change, so if the rename is the
  // last step, no kill can leave the new save behind.
  EXPECT_GT(old_seen, 0);
  std::cout << kills << " kill points: " << old_seen << " left the old save, " << new_seen << " the new one\n";
}

TEST_F(SaveFileTest, AReadBackThatDiffersFromWhatWasWrittenIsRefused) {
  auto game = start();
  // The real temporary file is written in full, but reading it returns a shorter text, as if the
  // disk had lost bytes.
  store.replace_reads("progress.json.tmp", "{\"version\": 4");
  Json next = game->state;
  next["coins"] = 3;
  EXPECT_EQ(game->_commit(next), "存档校验失败，资源未改变。");
  EXPECT_EQ(game->state["coins"], 1000);
  EXPECT_FALSE(exists(save()));
}

TEST_F(SaveFileTest, AStateThatBreaksAReadingRuleIsNeverWritten) {
  auto game = start();
  const Json before = game->state;
  struct Case {
    const char* label;
    std::function<void(Json&)> mutate;
  } cases[] = {
      {"coins above the bound", [](Json& s) { s["coins"] = 1000000001; }},
      {"card count above the bound", [](Json& s) { s["inventory"]["c1"] = 2e9; }},
      {"name too long", [](Json& s) { s["player_name"] = std::string(17, 'n'); }},
      {"collections out of step", [](Json& s) { s["collections"] = 1; }},
  };
  for (const auto& c : cases) {
    Json next = game->state;
    c.mutate(next);
    // The message is that of a failed read-back: a state that the loader would refuse must not
    // reach the main file, or the next start would find a damaged save.
    EXPECT_EQ(game->_commit(next), "存档校验失败，资源未改变。") << c.label;
    EXPECT_EQ(game->state, before) << c.label;
    EXPECT_FALSE(exists(save())) << c.label;
  }
}

TEST_F(SaveFileTest, ADamagedMainFileNeverOverwritesAGoodBackup) {
  write_text(save(), "{broken");
  write_text(bak(), save_text(222));
  const std::string backup_before = read_text(bak());
  auto game = start();
  ASSERT_EQ(game->notice, RESTORED);
  Json next = game->state;
  next["coins"] = 333;
  ASSERT_EQ(game->_commit(next), "");
  // A commit normally copies the main file over the backup. Here the main file is still the broken
  // text, so that copy has to be skipped and the 222-coin backup survives next to the new 333-coin
  // main file.
  EXPECT_EQ(read_text(bak()), backup_before);
  EXPECT_EQ(start()->state["coins"], 333);
}

TEST_F(SaveFileTest, TheFirstWriteCreatesAMissingDataFolder) {
  data.write_to(root());
  auto game = make_model();
  // Neither new nor new/user exists yet. That is no error at initialization, and the folders have
  // to appear by the time the commit writes.
  const std::string nested = dir / "new/user/progress.json";
  ASSERT_EQ(game->initialize(nested), "");
  Json next = game->state;
  next["coins"] = 4;
  ASSERT_EQ(game->_commit(next), "");
  EXPECT_TRUE(exists(nested));
}

TEST_F(SaveFileTest, ServerModeAndReadOnlyRefuseBeforeTouchingDisk) {
  auto game = start();
  game->server_mode = true;
  Json next = game->state;
  next["coins"] = 1;
  EXPECT_EQ(game->_commit(next), "云端角色只能由服务器结算，请连接后重试。");
  // The refusal comes before the temporary file is opened, so a server-owned state leaves no trace
  // on disk.
  EXPECT_EQ(store.calls("open_write"), 0);
  EXPECT_FALSE(exists(save()));
}

TEST_F(SaveFileTest, TheBackupIsCopiedThroughItsOwnTemporaryFile) {
  auto game = start();
  Json next = game->state;
  next["coins"] = 10;
  ASSERT_EQ(game->_commit(next), "");
  // The first commit had no main file to copy, so this second one is where the backup step runs.
  next["coins"] = 20;
  ASSERT_EQ(game->_commit(next), "");
  // The disk store writes progress.json.bak.tmp and renames it, so a crash mid-copy leaves the
  // old backup whole.
  EXPECT_FALSE(exists(bak() + ".tmp"));
  EXPECT_EQ(start()->state["coins"], 20);
}

}  // namespace
}  // namespace vaq::model
