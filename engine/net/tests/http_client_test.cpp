/*
 * Runs the HTTP client against a local test server over real connections and checks what callers
 * may rely on: result codes, body limits, body files, lanes, cancelling and awaiting from tasks.
 * The network works on its own thread, but an exchange turns done only when this thread calls
 * poll(), cancels it or lets a task wait do the polling. Most tests therefore start an exchange
 * and pump until it is done; those that pump with an empty step show what the network thread does
 * unaided. The task tests add a scheduler on a fake clock, so wait limits pass without real
 * waiting.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/task_scheduler.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/tests/temp_dir.h"
#include "engine/net/tests/pump.h"
#include "engine/net/tests/test_server.h"

namespace vaq::engine {
namespace {

using testing::pump_until;
using testing::TempDir;
using testing::TestServer;

class HttpClientTest : public ::testing::Test {
 protected:
  // Base request for the local server. Plain http must be allowed here, or start() would refuse
  // the address before anything is sent.
  HttpRequest get(const std::string& path) {
    HttpRequest r;
    r.url = server.http_url(path);
    r.allow_plain_http = true;
    r.timeout_seconds = 10;
    return r;
  }
  // Blocks until the exchange has ended; poll() as the pump's step is what lets done() turn true.
  // The response is returned by value because the reference from response() belongs to the
  // exchange, which goes out of scope here.
  HttpResponse run(HttpRequest r) {
    HttpExchange ex = client.start(std::move(r));
    EXPECT_TRUE(pump_until([&] { client.poll(); }, [&] { return ex.done(); }));
    return ex.response();
  }

  // Members are destroyed in reverse order, so the client ends its exchanges while the server
  // still exists.
  TestServer server;
  HttpClient client;
};

TEST_F(HttpClientTest, GetAndPostCarryStatusHeadersAndBody) {
  auto hello = run(get("/hello"));
  ASSERT_TRUE(hello.ok()) << hello.error;
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(hello.body, "hello");
  EXPECT_EQ(hello.header("content-type"), "text/plain");

  HttpRequest post = get("/echo");
  post.method = "POST";
  // The non-ASCII bytes must pass through the header unchanged; the echo gives back the method,
  // this header's value and the body, one to a line.
  post.headers = {"X-Test: \xe8\xae\xb0 value", "Content-Type: application/json"};
  post.body = "{\"a\":1}";
  auto echo = run(post);
  ASSERT_TRUE(echo.ok()) << echo.error;
  EXPECT_EQ(echo.body, "POST\n\xe8\xae\xb0 value\n{\"a\":1}");
  EXPECT_EQ(echo.header("X-Reply"), "yes");

  // Bytes arrive as sent; invalid UTF-8 makes the caller's JSON reading fail, not the exchange.
  auto bad = run(get("/badutf8"));
  ASSERT_TRUE(bad.ok());
  EXPECT_FALSE(parse_json(bad.body).has_value());

  // A body sent in gzip reaches the caller as it was before.
  auto packed = run(get("/gzip?n=100000"));
  ASSERT_TRUE(packed.ok()) << packed.error;
  // The header still says gzip although the body is already unpacked, so a caller must not inflate
  // it again because of the header.
  EXPECT_EQ(packed.header("content-encoding"), "gzip");
  EXPECT_EQ(packed.body, std::string(100000, 'x'));

  // A reply with an error status is still a completed exchange.
  auto missing = run(get("/status?code=426"));
  EXPECT_TRUE(missing.ok());
  EXPECT_EQ(missing.status, 426);
  EXPECT_EQ(missing.body, "status 426");
}

TEST_F(HttpClientTest, RefusedBeforeSendingAnything) {
  HttpRequest plain = get("/hello");
  plain.allow_plain_http = false;
  // Each request has one reason to be refused. The last keeps plain http allowed, so only the line
  // break inside its header value, which would begin a second header, can be the cause.
  const std::pair<const char*, HttpRequest> cases[] = {
      {"plain http not allowed", plain},
      {"other scheme", HttpRequest{"GET", "file:///etc/passwd"}},
      {"no scheme", HttpRequest{"GET", "127.0.0.1/hello"}},
      {"header injection", [&] { auto r = get("/hello"); r.headers = {"X: a\r\nY: b"}; return r; }()},
  };
  for (const auto& [name, request] : cases) {
    HttpExchange ex = client.start(request);
    // No poll() comes before this: a refused request is already done when start() returns.
    EXPECT_TRUE(ex.done()) << name;
    EXPECT_EQ(ex.response().code, HttpResultCode::invalid_request) << name;
  }
  EXPECT_EQ(client.active(), 0u);
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpClientTest, BadServersEndInTheirOwnCodes) {
  // A status of 0 means that no status line arrived; a reply that breaks the limit later still
  // reports the status it began with.
  struct Case { const char* path; std::int64_t limit; double timeout; HttpResultCode code; int status; };
  // The limit is inclusive: 2097152 bytes against a limit of 2097152 pass, 3000000 do not. A
  // chunked reply announces no total length, so its excess can only be noticed by counting as the
  // data arrives.
  const Case cases[] = {
      {"/redirect", 1 << 20, 10, HttpResultCode::redirect_refused, 302},
      {"/bytes?n=10485760", 2097152, 10, HttpResultCode::body_too_large, 200},
      {"/chunked?n=3000000", 2097152, 10, HttpResultCode::body_too_large, 200},
      {"/bytes?n=2097152", 2097152, 10, HttpResultCode::ok, 200},
      // ~10 KB on the wire that inflate past the limit.
      {"/gzip?n=10485760", 2097152, 10, HttpResultCode::body_too_large, 200},
      {"/gzip?n=2097152", 2097152, 10, HttpResultCode::ok, 200},
      {"/stall", 1 << 20, 0.3, HttpResultCode::timeout, 0},
      {"/drop", 1 << 20, 10, HttpResultCode::connection_error, 0},
      {"/garbage", 1 << 20, 10, HttpResultCode::connection_error, 0},
  };
  for (const auto& c : cases) {
    HttpRequest r = get(c.path);
    r.max_body_bytes = c.limit;
    r.timeout_seconds = c.timeout;
    auto res = run(r);
    EXPECT_EQ(res.code, c.code) << c.path << ": " << res.error;
    EXPECT_EQ(res.status, c.status) << c.path;
    // A failed exchange hands over no partial body. The redirect is left out, so nothing is
    // promised here about the body of a 3xx reply.
    if (!res.ok() && c.code != HttpResultCode::redirect_refused) EXPECT_TRUE(res.body.empty()) << c.path;
  }
}

TEST_F(HttpClientTest, ClosedPortsAndTlsMismatchFail) {
  // Starting a server and destroying it yields a port that was free a moment ago, where a
  // connection should be refused.
  int closed_port = 0;
  {
    TestServer gone;
    closed_port = gone.port();
  }
  HttpRequest refused;
  refused.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  refused.allow_plain_http = true;
  EXPECT_EQ(run(refused).code, HttpResultCode::cant_connect);
  // TLS towards a plain HTTP server fails in the handshake.
  HttpRequest tls;
  tls.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/hello";
  tls.timeout_seconds = 5;
  EXPECT_EQ(run(tls).code, HttpResultCode::tls_error);
}

// Stands outside the fixture because its server needs a certificate. Plain http stays disallowed
// in both requests, so the first can succeed only over https.
TEST(HttpTlsTest, TrustedCertificatesPassAndOthersFail) {
  TempDir dir;
  auto cert = testing::TestCertificate::write_to(dir.path());
  ASSERT_FALSE(cert.cert_file.empty());
  TestServer tls(cert);
  HttpClient client;
  auto run = [&](HttpRequest r) {
    HttpExchange ex = client.start(std::move(r));
    EXPECT_TRUE(pump_until([&] { client.poll(); }, [&] { return ex.done(); }));
    return ex.response();
  };
  HttpRequest trusted;
  trusted.url = tls.http_url("/hello");
  // The test certificate itself serves as the extra trust root for this one request; the next
  // request, through the same client, must not inherit that trust.
  trusted.ca_file = cert.cert_file;
  auto ok = run(trusted);
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.body, "hello");
  HttpRequest stranger;  // the system's roots do not know the test certificate
  stranger.url = tls.http_url("/hello");
  EXPECT_EQ(run(stranger).code, HttpResultCode::tls_error);
}

TEST_F(HttpClientTest, BodiesStreamIntoAFileThatFailuresRemove) {
  TempDir dir;
  HttpRequest r = get("/bytes?n=300000");
  r.body_file = dir.file("art.bin.part");
  r.max_body_bytes = 8388608;
  r.digest_body = true;
  auto res = run(r);
  ASSERT_TRUE(res.ok()) << res.error;
  EXPECT_TRUE(res.body.empty());
  EXPECT_EQ(Files::length(r.body_file), 300000);
  EXPECT_EQ(res.body_bytes, 300000);
  // Compares the digest taken during arrival with one computed from the file, so a byte lost or
  // changed on the way to the disk would show.
  EXPECT_EQ(res.body_sha256, Crypto::sha256_hex(Files::read(r.body_file).value)) << "the digest of what arrived";

  HttpRequest unsynced = get("/bytes?n=1000");
  unsynced.body_file = dir.file("unsynced.part");
  unsynced.sync_body_file = false;
  EXPECT_TRUE(run(unsynced).ok());
  EXPECT_EQ(Files::length(unsynced.body_file), 1000);

  // The limit holds for streamed bodies too: 500000 bytes against 100000 must fail and leave no
  // partial file.
  HttpRequest big = get("/chunked?n=500000");
  big.body_file = dir.file("big.part");
  big.max_body_bytes = 100000;
  EXPECT_EQ(run(big).code, HttpResultCode::body_too_large);
  EXPECT_FALSE(Files::exists(big.body_file));

  HttpRequest nowhere = get("/hello");
  nowhere.body_file = dir.file("no/such/folder/x.part");
  // The response is read with no poll() in between, so a body file that cannot be opened must end
  // the exchange inside start().
  EXPECT_EQ(client.start(nowhere).response().code, HttpResultCode::write_failed);
}

// Bodies to files in a four-wide lane: whenever one is seen ended, its file is already whole
// and the digest is of those bytes, whichever order they end in.
TEST_F(HttpClientTest, LaneDownloadsToFilesAreWholeWhenSeenEnded) {
  TempDir dir;
  struct Download {
    std::int64_t size;
    HttpExchange exchange;
    std::string file;
    // Set at the first sighting of the ended exchange, so that its file is examined once, at the
    // earliest moment a caller could open it.
    bool checked = false;
  };
  std::vector<Download> all;
  for (int i = 0; i < 16; ++i) {
    // The sizes jump about so that endings do not simply follow the starting order: i = 0 gives 1
    // byte, i = 7 gives 682718, and i = 8 wraps round to 80249.
    const std::int64_t size = 1 + (i * 97'531) % 700'000;
    HttpRequest r = get((i % 3 == 0 ? "/chunked?n=" : "/bytes?n=") + std::to_string(size));
    r.body_file = dir.file("art" + std::to_string(i) + ".part");
    r.sync_body_file = false;
    r.digest_body = i % 2 == 0;
    r.max_body_bytes = 8'388'608;
    r.lane = "pictures";
    r.lane_limit = 4;
    all.push_back({size, client.start(r), r.body_file});
  }
  // Names no lane, so it runs beside the downloads and mixes in-memory and file bodies on the
  // network thread.
  HttpExchange in_memory = client.start(get("/bytes?n=200000"));
  ASSERT_TRUE(pump_until([&] { client.poll(); }, [&] {
    bool every = true;
    for (Download& d : all) {
      if (!d.exchange.done()) {
        every = false;
        continue;
      }
      if (d.checked) continue;
      // The checks sit inside the pump's condition on purpose. Made after all downloads had ended,
      // they would miss a file that was completed only shortly after its exchange was reported
      // done.
      d.checked = true;
      const HttpResponse& res = d.exchange.response();
      EXPECT_TRUE(res.ok()) << res.error;
      EXPECT_EQ(res.body_bytes, d.size);
      EXPECT_EQ(Files::length(d.file), d.size) << d.file;
      if (!res.body_sha256.empty()) EXPECT_EQ(res.body_sha256, Crypto::sha256_hex(std::string(d.size, 'x')));
    }
    return every && in_memory.done();
  }));
  // The check above skips empty digests, so this one makes sure that they are empty for odd i
  // only, where none was requested.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(all[i].exchange.response().body_sha256.empty(), i % 2 != 0) << i;
  EXPECT_EQ(in_memory.response().body, std::string(200000, 'x'));
}

TEST_F(HttpClientTest, CancelEndsAtOnceAndRemovesThePartFile) {
  TempDir dir;
  HttpRequest r = get("/stall");
  r.body_file = dir.file("x.part");
  HttpExchange ex = client.start(r);
  // Polling a stalled exchange neither blocks nor ends it, so the cancel below is what finishes
  // it.
  for (int i = 0; i < 20; ++i) client.poll();
  EXPECT_FALSE(ex.done());
  ex.cancel();
  // cancel() settles the outcome on the calling thread; no poll() is needed before reading it.
  EXPECT_TRUE(ex.done());
  EXPECT_EQ(ex.response().code, HttpResultCode::cancelled);
  EXPECT_EQ(client.active(), 0u);
  EXPECT_FALSE(Files::exists(r.body_file));
  ex.cancel();  // a second cancel changes nothing
  EXPECT_EQ(ex.response().code, HttpResultCode::cancelled);
}

TEST_F(HttpClientTest, CancelAllAndAClientFreedMidwayLeaveNothingBehind) {
  TempDir dir;
  HttpRequest r = get("/stall");
  r.body_file = dir.file("a.part");
  HttpExchange first = client.start(r);
  client.cancel_all();
  EXPECT_EQ(first.response().code, HttpResultCode::cancelled);
  // Declared outside the block so that the handle outlives its client. The shared state must still
  // carry an outcome, which the client's destructor sets to cancelled.
  HttpExchange orphan;
  {
    HttpClient short_lived;
    r.body_file = dir.file("b.part");
    orphan = short_lived.start(r);
    short_lived.poll();
  }
  EXPECT_TRUE(orphan.done());
  EXPECT_EQ(orphan.response().code, HttpResultCode::cancelled);
  orphan.cancel();  // harmless after its client is gone
  EXPECT_FALSE(Files::exists(dir.file("a.part")));
  EXPECT_FALSE(Files::exists(dir.file("b.part")));
}

TEST_F(HttpClientTest, SeveralExchangesRunAtOnce) {
  std::vector<HttpExchange> all;
  for (int i = 0; i < 4; ++i) all.push_back(client.start(get("/slow?ms=200")));
  all.push_back(client.start(get("/hello")));
  // No poll() has run since the five starts, so none of them is done yet and all count as active.
  EXPECT_EQ(client.active(), 5u);
  ASSERT_TRUE(pump_until([&] { client.poll(); }, [&] {
    for (auto& e : all)
      if (!e.done()) return false;
    return true;
  }));
  for (auto& e : all) EXPECT_TRUE(e.response().ok()) << e.response().error;
  // Four slow answers in flight together need four connections.
  EXPECT_GE(server.connections(), 4);
}

TEST_F(HttpClientTest, ALaneKeepsItsLimitInFlightAndSendsTheNextWithoutTheFrameThread) {
  auto in_lane = [&](const std::string& path) {
    HttpRequest r = get(path);
    r.lane = "pictures";
    r.lane_limit = 2;
    return client.start(std::move(r));
  };
  HttpExchange first = in_lane("/stall");
  HttpExchange second = in_lane("/stall");
  HttpExchange third = in_lane("/stall");
  HttpExchange last = in_lane("/hello");
  // The pump's step is empty: leaving the lane is the network thread's work and must not depend on
  // poll().
  ASSERT_TRUE(pump_until([] {}, [&] { return !first.waiting_in_lane() && !second.waiting_in_lane(); }));
  // Leaving the lane comes before the connection is made, so the server's count is awaited
  // separately.
  ASSERT_TRUE(pump_until([] {}, [&] { return server.connections() >= 2; }));
  // Stalled answers never end: the lane stays full.
  EXPECT_TRUE(third.waiting_in_lane());
  EXPECT_TRUE(last.waiting_in_lane());
  // An exchange outside the lane is not held back by it.
  EXPECT_TRUE(run(get("/hello")).ok());
  EXPECT_TRUE(third.waiting_in_lane());

  // Frees one of the two places. The third exchange takes it, and with the second still stalled
  // the lane is full again, so the last keeps waiting.
  first.cancel();
  ASSERT_TRUE(pump_until([] {}, [&] { return !third.waiting_in_lane(); }));
  EXPECT_TRUE(last.waiting_in_lane());
  // Nothing on this thread runs from here on until the lane's last exchange has ended.
  auto signal = std::make_shared<WakeSignal>();
  // Registered before the cancel that lets the last exchange out, so the signal covers its whole
  // time on the network.
  last.wake_when_done(signal);
  second.cancel();
  ASSERT_TRUE(signal->wait_for(20'000));
  client.poll();
  ASSERT_TRUE(last.done());
  EXPECT_TRUE(last.response().ok()) << last.response().error;
  EXPECT_EQ(last.response().body, "hello");
  // Still stalled and holding a place in the lane; without this cancel the active count could not
  // reach zero.
  third.cancel();
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, AnExchangeThatEndsWakesWhoeverWaitsForIt) {
  auto signal = std::make_shared<WakeSignal>();
  HttpExchange ex = client.start(get("/slow?ms=50"));
  ex.wake_when_done(signal);
  // The limit only keeps a broken build from hanging: the ending itself ends the wait.
  ASSERT_TRUE(signal->wait_for(20'000));
  EXPECT_FALSE(ex.done());  // the frame thread takes the ending in poll()
  client.poll();
  ASSERT_TRUE(ex.done());
  EXPECT_TRUE(ex.response().ok());
  EXPECT_EQ(client.active(), 0u);

  // Asked after the ending, it wakes at once.
  auto late = std::make_shared<WakeSignal>();
  ex.wake_when_done(late);
  // take() does not wait, so the signal must have been set within wake_when_done() itself.
  EXPECT_TRUE(late->take());
}

// Adds a scheduler whose time moves only when a test advances it. Wait limits follow that clock,
// while the exchange's own time-out runs in real time on the network side.
class HttpTaskTest : public HttpClientTest {
 protected:
  // Declared before the scheduler that refers to it. Both are destroyed before the base fixture's
  // client, so a task dropped at the end can still cancel its exchange.
  FakeClock clock;
  TaskScheduler scheduler{clock};
};

TEST_F(HttpTaskTest, FetchResumesTheTaskWithTheReply) {
  std::optional<HttpResponse> got;
  // The coroutine reaches its captures through the lambda object, so the lambda is kept in a local
  // variable that outlives the task; calling a temporary would leave it dangling.
  auto task = [&]() -> Task<void> { got = co_await client.fetch(get("/hello")); };
  scheduler.spawn(task());
  // The step never calls client.poll(): the waiting task does that itself when the scheduler
  // ticks.
  ASSERT_TRUE(pump_until([&] { scheduler.tick(); }, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->body, "hello");
}

TEST_F(HttpTaskTest, TheReplyWakesTheSchedulerAndTheTaskResumesOnTheNextTick) {
  std::optional<HttpResponse> got;
  auto task = [&]() -> Task<void> { got = co_await client.fetch(get("/hello")); };
  scheduler.spawn(task());
  // No tick comes before this, so spawn() must already have run the task as far as its wait, and
  // the reply's ending must set the scheduler's signal.
  ASSERT_TRUE(scheduler.wake_signal()->wait_for(20'000));
  scheduler.tick();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->body, "hello");
  // Waiting for the reply needs no frame of its own: only its wait limit is due.
  EXPECT_FALSE(scheduler.due().next_frame);
}

TEST_F(HttpTaskTest, WaitLimitOnTheSchedulerClockCancelsTheExchange) {
  std::optional<HttpResponse> got;
  auto task = [&]() -> Task<void> { got = co_await client.wait(client.start(get("/stall")), 17.0); };
  scheduler.spawn(task());
  for (int i = 0; i < 5; ++i) scheduler.tick();
  EXPECT_FALSE(got.has_value());
  // Brackets the limit of 17.0: at 16.9 the task still waits, and the next step brings the clock
  // to 17.1.
  clock.advance_seconds(16.9);
  scheduler.tick();
  EXPECT_FALSE(got.has_value());
  clock.advance_seconds(0.2);
  scheduler.tick();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->code, HttpResultCode::no_completion);
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpTaskTest, TimeInALaneCountsTowardNoWaitLimit) {
  HttpRequest stall = get("/stall");
  stall.lane = "one";
  HttpExchange ahead = client.start(stall);
  HttpRequest hello = get("/hello");
  hello.lane = "one";
  std::optional<HttpResponse> got;
  auto task = [&]() -> Task<void> { got = co_await client.wait(client.start(hello), 1.0); };
  scheduler.spawn(task());
  // Fifteen seconds pass on the clock against a limit of 1.0, yet the wait goes on because the
  // default lane limit of 1 keeps this exchange behind the stalled one.
  for (int i = 0; i < 3; ++i) {
    clock.advance_seconds(5.0);
    scheduler.tick();
  }
  EXPECT_FALSE(got.has_value());
  ahead.cancel();
  ASSERT_TRUE(pump_until([&] { scheduler.tick(); }, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->body, "hello");

  // Once out, the limit holds as for any exchange.
  HttpRequest stalled = get("/stall");
  stalled.lane = "one";
  got.reset();
  HttpExchange out = client.start(stalled);
  // Makes sure that the exchange has left the lane before the wait begins, so the limit is not
  // held off by lane time.
  ASSERT_TRUE(pump_until([] {}, [&] { return !out.waiting_in_lane(); }));
  auto limited = [&]() -> Task<void> { got = co_await client.wait(out, 1.0); };
  scheduler.spawn(limited());
  // Each step alone exceeds the limit of 1.0. Several are allowed because the test does not fix
  // which tick ends the wait.
  for (int i = 0; i < 4 && !got; ++i) {
    clock.advance_seconds(1.1);
    scheduler.tick();
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->code, HttpResultCode::no_completion);
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpTaskTest, AnAbandonedWaitCancelsEvenWhenTheReplyIsThere) {
  int generation = 0;
  const int started = generation;
  std::optional<HttpResponse> got;
  HttpExchange ex = client.start(get("/hello"));
  ASSERT_TRUE(pump_until([&] { client.poll(); }, [&] { return ex.done(); }));
  auto task = [&]() -> Task<void> { got = co_await client.wait(ex, 17.0, [&] { return generation != started; }); };
  // Raised before the spawn, so abandon() is true from its first call. The reply is already
  // complete, and the wait must still report no_completion instead of handing it over.
  ++generation;  // the player cancelled while the reply was arriving
  scheduler.spawn(task());
  for (int i = 0; i < 3 && !got; ++i) scheduler.tick();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->code, HttpResultCode::no_completion);
}

TEST_F(HttpTaskTest, ADroppedTaskCancelsItsExchange) {
  // Ties the task's life to this object: once the last reference is gone, the next tick drops the
  // task instead of resuming it.
  auto owner = std::make_shared<int>(1);
  bool finished = false;
  auto task = [&]() -> Task<void> {
    co_await client.fetch(get("/stall"));
    finished = true;
  };
  scheduler.spawn(task(), owner);
  scheduler.tick();
  EXPECT_EQ(client.active(), 1u);
  owner.reset();
  scheduler.tick();
  EXPECT_EQ(client.active(), 0u);
  // Dropping destroys the suspended coroutine, so nothing after its co_await runs; cleanup that
  // must happen belongs in destructors.
  EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace vaq::engine
