#pragma once
#include <sqlite3.h>

#include <condition_variable>
#include <thread>
#include <unordered_map>

#include "server/store/database.h"

namespace vaq::server {

// SQLite in WAL mode: the embedded store of one data folder.
class SqliteDatabase : public Database {
public:
    SqliteDatabase(std::string path, std::string synchronous = "NORMAL");
    ~SqliteDatabase() override;
    Engine engine() const override { return Engine::sqlite; }
    // Moves WAL checkpoints (and their fsync) off the request path onto a thread of their own.
    void start_background_work() override;
    std::string describe() const override { return path_; }
    const std::string& path() const { return path_; }

protected:
    std::unique_ptr<Connection> connect() override;
    std::unique_lock<std::mutex> writer_turn() override { return std::unique_lock(write_mutex_); }

private:
    std::string path_;
    std::string synchronous_;
    std::mutex write_mutex_;
    std::atomic<bool> background_checkpoints_{false};
    std::thread checkpointer_;
    std::mutex stop_mutex_;
    std::condition_variable stop_cv_;
    bool stopping_ = false;
};

}  // namespace vaq::server
