// The store layer on the engine under test: queries written once, conflicts run again and apply
// once, once-only sweeps, and a clear error for a store that cannot be reached.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "server/store/database.h"
#include "server/store/postgres_database.h"
#include "server/tests/support/test_server.h"
#include "server/tests/support/test_store.h"

namespace vaq::server::testing {
namespace {

// A store of the engine under test, opened twice where a test needs two processes' pools.
class StoreTest : public ::testing::Test {
protected:
    std::string dir = make_temp_dir("vaq-store-test-");
    TestStore store;
    std::unique_ptr<Database> open() { return open_store(store.address(), dir); }
    ~StoreTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(StoreTest, OneQueryTextServesBothEnginesWithLargeNumbersTextAndNull)
{
    auto db = open();
    run_write(*db, [](WriteTransaction& tx) {
        tx.conn().exec("CREATE TABLE sample (id TEXT PRIMARY KEY, coins BIGINT NOT NULL, note TEXT)");
        tx.commit();
    });
    const std::int64_t big = 9'000'000'000'000LL;
    run_write(*db, [&](WriteTransaction& tx) {
        tx.conn().prepare("INSERT INTO sample (id, coins, note) VALUES (?, ?, ?)").bind(1, "a").bind(2, big).bind(3, "what? 'quoted'").run();
        tx.conn().prepare("INSERT INTO sample (id, coins, note) VALUES (?, ?, ?)").bind(1, "b").bind(2, -1).bind_null(3).run();
        tx.commit();
    });
    auto lease = db->acquire();
    // A `?` inside quoted text is text, not a placeholder.
    auto st = lease->prepare("SELECT id, coins, note, note IS NULL FROM sample WHERE coins <> ? AND id <> '?' ORDER BY id");
    st.bind(1, 0);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "a");
    EXPECT_EQ(st.int64(1), big);
    EXPECT_EQ(st.text(2), "what? 'quoted'");
    EXPECT_EQ(st.int64(3), 0);
    ASSERT_TRUE(st.step());
    EXPECT_TRUE(st.is_null(2));
    EXPECT_EQ(st.int64(3), 1);
    EXPECT_FALSE(st.step());
}

TEST_F(StoreTest, ARefusedOrFailedTransactionLeavesNothing)
{
    auto db = open();
    run_write(*db, [](WriteTransaction& tx) {
        tx.conn().exec("CREATE TABLE t (id BIGINT PRIMARY KEY)");
        tx.commit();
    });
    run_write(*db, [](WriteTransaction& tx) { tx.conn().prepare("INSERT INTO t (id) VALUES (?)").bind(1, 1).run(); });
    EXPECT_THROW(run_write(*db,
                           [](WriteTransaction& tx) {
                               tx.conn().prepare("INSERT INTO t (id) VALUES (?)").bind(1, 2).run();
                               tx.conn().exec("SELECT no_such_column FROM t");
                               tx.commit();
                           }),
                 StoreError);
    auto lease = db->acquire();
    auto st = lease->prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), 0);
}

// 16 writers in two pools read a counter, decide, and write it back: a write that lost its
// read runs again, so every increment answered as committed is in the count exactly once.
TEST_F(StoreTest, RacingReadThenWriteChangesApplyOnce)
{
    auto a = open();
    auto b = open();
    run_write(*a, [](WriteTransaction& tx) {
        tx.conn().exec("CREATE TABLE counter (id BIGINT PRIMARY KEY, n BIGINT NOT NULL)");
        tx.conn().exec("INSERT INTO counter (id, n) VALUES (1, 0)");
        tx.commit();
    });
    std::atomic<int> committed{0}, conflicts{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 16; ++w) {
        writers.emplace_back([&, w] {
            Database& db = w % 2 ? *a : *b;
            for (int i = 0; i < 15; ++i) {
                try {
                    run_write(db, [&](WriteTransaction& tx) {
                        auto st = tx.conn().prepare("SELECT n FROM counter WHERE id = 1");
                        std::int64_t n = st.step() ? st.int64(0) : -1;
                        st.reset();
                        tx.conn().prepare("UPDATE counter SET n = ? WHERE id = 1").bind(1, n + 1).run();
                        tx.commit();
                    });
                    ++committed;
                } catch (const StoreConflict&) {
                    ++conflicts;  // answered 40001: the caller knows it did not apply
                }
            }
        });
    }
    for (auto& t : writers) t.join();
    auto lease = a->acquire();
    auto st = lease->prepare("SELECT n FROM counter WHERE id = 1");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), committed.load());
    EXPECT_EQ(committed + conflicts, 16 * 15);
    EXPECT_GT(committed.load(), 16);  // writes that met a conflict ran again and got through
}

// A sweep any number of processes may run: each due row is taken by exactly one of them.
TEST_F(StoreTest, SweepsWithSkipLockedTakeEachDueRowOnce)
{
    auto a = open();
    auto b = open();
    const int jobs = 400;
    run_write(*a, [&](WriteTransaction& tx) {
        tx.conn().exec("CREATE TABLE jobs (id BIGINT PRIMARY KEY, due BIGINT NOT NULL, done BIGINT NOT NULL)");
        tx.conn().exec("CREATE TABLE taken (job BIGINT PRIMARY KEY, worker BIGINT NOT NULL)");
        for (int i = 0; i < jobs; ++i)
            tx.conn().prepare("INSERT INTO jobs (id, due, done) VALUES (?, ?, 0)").bind(1, i).bind(2, i % 7).run();
        tx.commit();
    });
    std::atomic<int> handled{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&, w] {
            Database& db = w % 2 ? *a : *b;
            for (;;) {
                int got = run_write(db, [&](WriteTransaction& tx) {
                    std::vector<std::int64_t> ids;
                    auto st = tx.conn().prepare(
                        "SELECT id FROM jobs WHERE done = 0 AND due <= ? ORDER BY due, id LIMIT 8 FOR UPDATE SKIP LOCKED");
                    st.bind(1, 10);
                    while (st.step()) ids.push_back(st.int64(0));
                    st.reset();
                    for (std::int64_t id : ids) {
                        tx.conn().prepare("UPDATE jobs SET done = 1 WHERE id = ?").bind(1, id).run();
                        tx.conn().prepare("INSERT INTO taken (job, worker) VALUES (?, ?)").bind(1, id).bind(2, w).run();
                    }
                    tx.commit();
                    return static_cast<int>(ids.size());
                });
                if (got == 0) break;
                handled += got;
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(handled.load(), jobs);
    auto lease = a->acquire();
    auto st = lease->prepare("SELECT COUNT(*), COUNT(DISTINCT worker) FROM taken");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), jobs);
}

TEST(StoreOpen, AStoreThatCannotBeReachedIsAClearErrorAtOnce)
{
    std::string dir = make_temp_dir("vaq-store-open-");
    struct Case {
        const char* address;
        const char* says;
    } cases[] = {
        {"postgresql://vaq:hunter2@127.0.0.1:1/vaq", "cannot connect to postgresql://vaq:***@127.0.0.1:1/vaq"},
        {"mysql://vaq@127.0.0.1/vaq", "postgresql://"},
    };
    for (const Case& c : cases) {
        try {
            open_store(c.address, dir);
            ADD_FAILURE() << c.address << " opened";
        } catch (const StoreError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_EQ(what.find("hunter2"), std::string::npos) << "the password is never shown";
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(StoreOpen, PlaceholdersAreNumberedOutsideQuotedText)
{
    EXPECT_EQ(numbered_placeholders("SELECT ? FROM t WHERE a = '?' AND b = ? AND \"c?\" = ?"),
              "SELECT $1 FROM t WHERE a = '?' AND b = $2 AND \"c?\" = $3");
}

}  // namespace
}  // namespace vaq::server::testing
