// HttpClient on libcurl's multi interface, run by a network thread of its own: it sends, reads
// and writes body files while the frame thread sleeps or draws, and wakes the frame loop when an
// exchange ends. The frame thread sees an ending only in poll() (or cancel()), so a frame never
// finds an exchange half-ended.
//
// Sections: the shared state of an exchange and of the client · curl callbacks and option setup ·
// the network thread · the public calls · the awaitables.
#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/task_scheduler.h"

namespace vaq::engine {

struct HttpExchange::State : std::enable_shared_from_this<HttpExchange::State> {
  std::weak_ptr<HttpClient::Impl> client;
  HttpClient::Impl* impl = nullptr;  // outlives every callback: its threads end before it does
  HttpRequest request;  // fixed once started

  // Frame thread only: the outcome it has taken.
  HttpResponse response;
  bool done = false;

  // Shared with the network thread.
  std::mutex mutex;
  bool cancelled = false;  // the frame thread gave up: the network thread drops its outcome
  bool finished = false;   // the network thread's outcome waits in `result`
  bool in_lane = false;    // waits in its lane: not handed to curl yet
  std::uint64_t finished_stamp = 0;
  HttpResponse result;
  std::FILE* file = nullptr;  // the body file while it is written; closed by whichever side ends
  WakeSignalRef wake;

  // A body going to a file or a digest is handed to the body thread, so the network thread only
  // reads; set at start. `body_stopped` tells the network thread to abort (cancelled, or the
  // file could not be written).
  bool to_body_thread = false;
  std::atomic<bool> body_stopped{false};

  // Network thread only (and the frame thread before the exchange is handed over).
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::int64_t received = 0;
  EVP_MD_CTX* digest = nullptr;  // when the request wants the body's digest; body thread once started
  bool too_large = false;
  bool write_failed = false;  // body thread, under the lock
  char error_text[CURL_ERROR_SIZE] = {};

  ~State() {
    if (digest) EVP_MD_CTX_free(digest);
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    if (file) std::fclose(file);
  }
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  // Frame thread: started and not yet taken as ended.
  std::vector<std::shared_ptr<HttpExchange::State>> running;

  // Handed to the network thread.
  struct Command {
    bool add;  // else: take the exchange out
    std::shared_ptr<HttpExchange::State> exchange;
  };
  std::mutex mutex;
  std::deque<Command> commands;
  bool stopping = false;
  std::thread thread;

  // Handed to the body thread: pieces of bodies to digest and write, and endings to report, in
  // the order they arrived.
  struct BodyJob {
    std::shared_ptr<HttpExchange::State> exchange;
    std::string bytes;
    bool end = false;
    CURLcode code = CURLE_OK;
    long status = 0;
  };
  std::mutex body_mutex;
  std::condition_variable body_ready;
  std::deque<BodyJob> body_jobs;
  bool body_stopping = false;
  std::thread body_thread;
  void run_body();
  void hand_body(BodyJob job);

  // Network thread only: the exchanges of each lane in flight and waiting.
  struct Lane {
    int in_flight = 0;
    std::deque<std::shared_ptr<HttpExchange::State>> waiting;
  };
  std::map<std::string, Lane> lanes;
  std::vector<std::shared_ptr<HttpExchange::State>> transfers;

  Impl();
  ~Impl();
  void post(Command command);
  void run();
  void add(std::shared_ptr<HttpExchange::State> exchange);
  void send(std::shared_ptr<HttpExchange::State> exchange);
  void take_out(const std::shared_ptr<HttpExchange::State>& exchange);
  void send_waiting(const std::string& lane);
  void finish(HttpExchange::State& s, CURLcode result, long status);
  void write_body(HttpExchange::State& s, const std::string& bytes);
  void remove(HttpExchange::State& s);
  void poll();
};

namespace {

using State = HttpExchange::State;

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// --- Curl callbacks and option setup ---

// Curl calls these from C on the network thread: an exception must not cross back, so a
// failure aborts the exchange.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) try {
  auto& s = *static_cast<State*>(user);
  std::size_t n = size * count;
  if (s.to_body_thread) {
    if (s.body_stopped.load(std::memory_order_relaxed)) return 0;
    if (s.received + static_cast<std::int64_t>(n) > s.request.max_body_bytes) {
      s.too_large = true;
      return 0;
    }
    s.received += static_cast<std::int64_t>(n);
    s.impl->hand_body({s.shared_from_this(), std::string(data, n)});
    return n;
  }
  std::lock_guard lock(s.mutex);
  if (s.cancelled) return 0;
  if (s.received + static_cast<std::int64_t>(n) > s.request.max_body_bytes) {
    s.too_large = true;
    return 0;  // aborts the transfer
  }
  s.received += static_cast<std::int64_t>(n);
  if (s.digest) EVP_DigestUpdate(s.digest, data, n);
  if (s.file) {
    if (std::fwrite(data, 1, n, s.file) != n) {
      s.write_failed = true;
      return 0;
    }
  } else {
    s.result.body.append(data, n);
  }
  return n;
} catch (...) {
  return 0;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) try {
  auto& s = *static_cast<State*>(user);
  std::size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (starts_with(line, "HTTP/")) {
    s.result.headers.clear();  // a new header block (after 100 Continue)
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return n;
  std::string value = line.substr(colon + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  s.result.headers.emplace_back(line.substr(0, colon), value);
  return n;
} catch (...) {
  return 0;
}

HttpResultCode map_error(CURLcode c) {
  switch (c) {
    case CURLE_OPERATION_TIMEDOUT: return HttpResultCode::timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResultCode::cant_resolve;
    case CURLE_COULDNT_CONNECT: return HttpResultCode::cant_connect;
    case CURLE_FILESIZE_EXCEEDED: return HttpResultCode::body_too_large;
    // The scheme was checked before starting, so "unsupported protocol" means a reply that was
    // not HTTP (curl reports HTTP/0.9 that way).
    case CURLE_URL_MALFORMAT: return HttpResultCode::invalid_request;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpResultCode::tls_error;
    default: return HttpResultCode::connection_error;
  }
}

bool is_redirect(int status) { return status >= 300 && status < 400 && status != 304; }

// The system's proxy settings apply, but never to loopback (the local service).
const char* no_proxy_list() {
  static const std::string list = [] {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string v = env && *env ? std::string(env) + "," : std::string();
    return v + "127.0.0.1,localhost,::1";
  }();
  return list.c_str();
}

// Checks the address and sets every option; returns the reason it cannot start.
std::string configure(State& s) {
  const auto& r = s.request;
  bool https = starts_with(r.url, "https://");
  bool http = starts_with(r.url, "http://");
  if (!https && !(http && r.allow_plain_http)) return "scheme not allowed: only https" + std::string(r.allow_plain_http ? " or http" : "");
  if (r.method.empty() || r.method.find_first_of(" \r\n") != std::string::npos) return "bad method";
  for (const auto& h : r.headers)
    if (h.find_first_of("\r\n") != std::string::npos) return "header with a line break";
  if (r.timeout_seconds <= 0 || r.max_body_bytes < 0) return "bad limits";
  CURL* e = s.easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, r.allow_plain_http ? "http,https" : "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy_list());
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout_seconds * 1000.0));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.max_body_bytes));
  // The game record comes in gzip, a tenth of its size; the limit below still counts what it inflates to.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.ca_file.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.error_text);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
  if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (r.method != "GET") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  for (const auto& h : r.headers) s.headers = curl_slist_append(s.headers, h.c_str());
  s.headers = curl_slist_append(s.headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
  return {};
}

// Closes the body file; a failed or abandoned download leaves no partial file behind. Under the
// exchange's lock.
void close_body_file(State& s, bool keep) {
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
  if (!keep) ::unlink(s.request.body_file.c_str());
}

std::string hex_digest(EVP_MD_CTX& context) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(&context, bytes, &length) != 1) return {};
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

// The outcome of an exchange that ended before it reached the network.
void end_unstarted(State& s, HttpResultCode code, std::string error) {
  close_body_file(s, false);
  if (s.easy) curl_easy_cleanup(s.easy);
  s.easy = nullptr;
  curl_slist_free_all(s.headers);
  s.headers = nullptr;
  s.response.code = code;
  s.response.error = std::move(error);
  s.done = true;
}

}  // namespace

// --- The network thread ---

HttpClient::Impl::Impl() {
  global_init();
  multi = curl_multi_init();
  body_thread = std::thread([this] { run_body(); });
  thread = std::thread([this] { run(); });
}

HttpClient::Impl::~Impl() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  curl_multi_wakeup(multi);
  thread.join();
  {
    std::lock_guard lock(body_mutex);
    body_stopping = true;
  }
  body_ready.notify_one();
  body_thread.join();
  commands.clear();  // exchanges never handed over free their handles with their state
  for (auto& s : running) {
    std::lock_guard lock(s->mutex);
    if (!s->done) {
      s->cancelled = true;
      close_body_file(*s, false);
      s->response.code = HttpResultCode::cancelled;
      s->done = true;
    }
  }
  running.clear();
  curl_multi_cleanup(multi);
}

void HttpClient::Impl::post(Command command) {
  {
    std::lock_guard lock(mutex);
    commands.push_back(std::move(command));
  }
  curl_multi_wakeup(multi);
}

void HttpClient::Impl::remove(State& s) {
  if (s.easy) {
    curl_multi_remove_handle(multi, s.easy);
    curl_easy_cleanup(s.easy);
    s.easy = nullptr;
  }
  curl_slist_free_all(s.headers);
  s.headers = nullptr;
}

void HttpClient::Impl::hand_body(BodyJob job) {
  {
    std::lock_guard lock(body_mutex);
    body_jobs.push_back(std::move(job));
  }
  body_ready.notify_one();
}

// Digests and writes what arrived, and reports endings once their bodies are down; ends when
// the client does, after what was handed over.
void HttpClient::Impl::run_body() {
  std::deque<BodyJob> taken;
  for (;;) {
    {
      std::unique_lock lock(body_mutex);
      body_ready.wait(lock, [&] { return body_stopping || !body_jobs.empty(); });
      if (body_jobs.empty()) return;
      taken.swap(body_jobs);
    }
    for (BodyJob& job : taken) {
      if (job.end) {
        finish(*job.exchange, job.code, job.status);
      } else {
        write_body(*job.exchange, job.bytes);
      }
    }
    taken.clear();
  }
}

void HttpClient::Impl::write_body(State& s, const std::string& bytes) {
  if (s.body_stopped.load(std::memory_order_relaxed)) return;
  if (s.digest) EVP_DigestUpdate(s.digest, bytes.data(), bytes.size());
  std::lock_guard lock(s.mutex);  // cancel() closes the file
  if (s.cancelled || !s.file) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), s.file) != bytes.size()) {
    s.write_failed = true;
    s.body_stopped = true;
  }
}

void HttpClient::Impl::finish(State& s, CURLcode code, long status) {
  WakeSignalRef wake;
  {
    std::lock_guard lock(s.mutex);
    if (!s.cancelled) {
      HttpResponse& r = s.result;
      r.status = static_cast<int>(status);
      if (s.write_failed) {
        r.code = HttpResultCode::write_failed;
        r.error = "cannot write body file";
      } else if (code == CURLE_OK) {
        r.code = is_redirect(r.status) ? HttpResultCode::redirect_refused : HttpResultCode::ok;
        if (r.code == HttpResultCode::redirect_refused) r.error = "redirects are not followed";
      } else if (code == CURLE_WRITE_ERROR && s.too_large) {
        r.code = HttpResultCode::body_too_large;
        r.error = "reply body over the limit";
      } else {
        r.code = map_error(code);
        r.error = s.error_text[0] ? s.error_text : curl_easy_strerror(code);
      }
      if (s.file) {
        const bool flushed = std::fflush(s.file) == 0 && (!s.request.sync_body_file || ::fsync(fileno(s.file)) == 0);
        if (r.code == HttpResultCode::ok && !flushed) {
          r.code = HttpResultCode::write_failed;
          r.error = "cannot flush body file";
        }
        close_body_file(s, r.code == HttpResultCode::ok);
      }
      if (r.code != HttpResultCode::ok && r.code != HttpResultCode::redirect_refused) r.body.clear();
      r.body_bytes = r.code == HttpResultCode::ok ? s.received : 0;
      if (s.digest && r.code == HttpResultCode::ok) r.body_sha256 = hex_digest(*s.digest);
      s.finished = true;
      s.finished_stamp = detail::next_stamp();
      wake = s.wake;
    }
  }
  if (wake) wake->wake();
}

// Hands the exchange to curl; one curl refuses ends at once.
void HttpClient::Impl::send(std::shared_ptr<State> exchange) {
  State& s = *exchange;
  if (s.easy && curl_multi_add_handle(multi, s.easy) == CURLM_OK) {
    {
      std::lock_guard lock(s.mutex);
      s.in_lane = false;
    }
    if (!s.request.lane.empty()) ++lanes[s.request.lane].in_flight;
    transfers.push_back(std::move(exchange));
    return;
  }
  {
    std::lock_guard lock(s.mutex);
    if (!s.cancelled) {
      close_body_file(s, false);
      s.result.code = HttpResultCode::invalid_request;
      s.result.error = "cannot start exchange";
      s.finished = true;
      s.finished_stamp = detail::next_stamp();
    }
  }
  if (s.wake) s.wake->wake();
}

void HttpClient::Impl::add(std::shared_ptr<State> exchange) {
  const std::string& name = exchange->request.lane;
  if (name.empty()) return send(std::move(exchange));
  Lane& lane = lanes[name];
  lane.waiting.push_back(std::move(exchange));
  send_waiting(name);
}

// Sends the lane's next exchanges while it has room; cancelled ones are dropped on the way.
void HttpClient::Impl::send_waiting(const std::string& name) {
  auto found = lanes.find(name);
  if (found == lanes.end()) return;
  Lane& lane = found->second;
  while (!lane.waiting.empty()) {
    std::shared_ptr<State> next = lane.waiting.front();
    if (lane.in_flight >= std::max(1, next->request.lane_limit)) break;
    lane.waiting.pop_front();
    bool cancelled = false;
    {
      std::lock_guard lock(next->mutex);
      cancelled = next->cancelled;
    }
    if (!cancelled) send(std::move(next));
  }
  if (lane.in_flight == 0 && lane.waiting.empty()) lanes.erase(found);
}

// An exchange leaves curl or its lane (cancelled, or ended); its lane's next one goes out.
void HttpClient::Impl::take_out(const std::shared_ptr<State>& exchange) {
  const std::string& name = exchange->request.lane;
  const auto it = std::find(transfers.begin(), transfers.end(), exchange);
  if (it != transfers.end()) {
    transfers.erase(it);
    if (!name.empty()) --lanes[name].in_flight;
  } else if (auto lane = lanes.find(name); !name.empty() && lane != lanes.end()) {
    std::erase(lane->second.waiting, exchange);
  }
  if (!name.empty()) send_waiting(name);
}

void HttpClient::Impl::run() {
  for (;;) {
    std::deque<Command> taken;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      taken.swap(commands);
    }
    for (Command& c : taken) {
      if (!c.add) {
        remove(*c.exchange);
        take_out(c.exchange);
      } else {
        add(std::move(c.exchange));
      }
    }
    // A lane's next exchange starts at once, and whatever that ends is read before sleeping.
    for (bool sent_more = true; sent_more;) {
      sent_more = false;
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        State* s = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
        const auto it = std::find_if(transfers.begin(), transfers.end(), [s](const auto& p) { return p.get() == s; });
        if (it == transfers.end()) continue;
        const std::shared_ptr<State> keep = *it;  // alive while it leaves the list
        long status = 0;
        curl_easy_getinfo(keep->easy, CURLINFO_RESPONSE_CODE, &status);
        // A body still being written ends on the body thread, after its last piece.
        if (keep->to_body_thread) {
          curl_easy_setopt(keep->easy, CURLOPT_ERRORBUFFER, nullptr);  // the body thread reads it now
          hand_body({keep, {}, true, msg->data.result, status});
        } else {
          finish(*keep, msg->data.result, status);
        }
        remove(*keep);
        take_out(keep);
        sent_more = sent_more || !keep->request.lane.empty();
      }
    }
    // Sleeps until a socket is ready, curl's next time-out, or a command's wake-up.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& s : transfers) remove(*s);
  transfers.clear();
  lanes.clear();
}

void HttpClient::Impl::poll() {
  // Inside a task, an ending is taken from the tick after it came: a reply never lands halfway
  // through the tick that sent the request, whatever the loopback's speed.
  const TaskScheduler* scheduler = detail::current_scheduler();
  const std::uint64_t before = scheduler ? scheduler->tick_stamp() : UINT64_MAX;
  std::erase_if(running, [before](const std::shared_ptr<State>& s) {
    std::lock_guard lock(s->mutex);
    if (!s->finished || s->finished_stamp > before) return false;
    s->response = std::move(s->result);
    s->done = true;
    return true;
  });
}

// --- The public calls ---

bool HttpExchange::done() const { return !m_state || m_state->done; }

const HttpResponse& HttpExchange::response() const {
  static const HttpResponse none{};
  return m_state ? m_state->response : none;
}

void HttpExchange::cancel() {
  if (!m_state || m_state->done) return;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->body_stopped = true;
    close_body_file(*m_state, false);
    // A download that ended but was not taken yet leaves its file too.
    if (m_state->finished && !m_state->request.body_file.empty()) ::unlink(m_state->request.body_file.c_str());
  }
  m_state->response = HttpResponse{};
  m_state->response.code = HttpResultCode::cancelled;
  m_state->response.error = "cancelled";
  m_state->done = true;
  if (auto client = m_state->client.lock()) {
    std::erase(client->running, m_state);
    client->post({false, m_state});
  }
}

bool HttpExchange::waiting_in_lane() const {
  if (!m_state) return false;
  std::lock_guard lock(m_state->mutex);
  return m_state->in_lane && !m_state->finished;
}

void HttpExchange::wake_when_done(WakeSignalRef wake) {
  if (!m_state || !wake) return;
  bool ended = m_state->done;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->wake = wake;
    ended = ended || m_state->finished;
  }
  if (ended) wake->wake();
}

HttpClient::HttpClient() : m_impl(std::make_shared<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpExchange HttpClient::start(HttpRequest request) {
  auto s = std::make_shared<State>();
  s->client = m_impl;
  s->request = std::move(request);
  s->easy = curl_easy_init();
  std::string why = s->easy ? configure(*s) : "cannot create exchange";
  if (why.empty() && s->request.digest_body) {
    s->digest = EVP_MD_CTX_new();
    if (!s->digest || EVP_DigestInit_ex(s->digest, EVP_sha256(), nullptr) != 1) why = "cannot start the body digest";
  }
  if (why.empty() && !s->request.body_file.empty()) {
    s->file = std::fopen(s->request.body_file.c_str(), "wb");
    if (!s->file) why = "cannot open body file";
  }
  if (!why.empty()) {
    end_unstarted(*s, why == "cannot open body file" ? HttpResultCode::write_failed : HttpResultCode::invalid_request,
                  why);
    return HttpExchange(s);
  }
  s->in_lane = !s->request.lane.empty();
  s->impl = m_impl.get();
  s->to_body_thread = s->file || s->digest;
  m_impl->running.push_back(s);
  // Sent at once by the network thread, which may have the reply before the next frame.
  m_impl->post({true, s});
  return HttpExchange(s);
}

void HttpClient::poll() { m_impl->poll(); }

std::size_t HttpClient::active() const { return m_impl->running.size(); }

void HttpClient::cancel_all() {
  auto copy = m_impl->running;
  for (auto& s : copy) HttpExchange(s).cancel();
}

// --- The awaitables ---

Task<HttpResponse> HttpClient::wait(HttpExchange exchange, double wait_seconds, std::function<bool()> abandon) {
  struct CancelOnExit {
    HttpExchange& ex;
    ~CancelOnExit() { ex.cancel(); }  // no effect once done
  } guard{exchange};
  TaskScheduler* scheduler = detail::current_scheduler();
  const Clock* clock = scheduler ? &scheduler->clock() : nullptr;
  const auto limit_ms = static_cast<std::int64_t>(wait_seconds * 1000.0);
  std::int64_t deadline = clock ? clock->monotonic_ms() + limit_ms : 0;
  if (scheduler) exchange.wake_when_done(scheduler->wake_signal());
  auto impl = m_impl;
  bool abandoned = false;
  bool out = !exchange.waiting_in_lane();
  for (;;) {
    // Looked at when the reply wakes the loop, on the frames that run anyway, and at the limit.
    WaitUntil ending = until_woken(
        [&] {
          impl->poll();
          abandoned = abandon && abandon();
          return abandoned || exchange.done() || (clock && clock->monotonic_ms() >= deadline);
        },
        clock ? std::optional<std::int64_t>(deadline) : std::nullopt);
    co_await ending;
    if (abandoned || exchange.done() || !clock || out) break;
    // Still in its lane at the limit, or gone out only meanwhile: the limit starts again.
    out = !exchange.waiting_in_lane();
    deadline = clock->monotonic_ms() + limit_ms;
  }
  if (abandoned || !exchange.done()) {
    exchange.cancel();
    HttpResponse none;
    none.code = HttpResultCode::no_completion;
    none.error = "wait limit passed";
    co_return none;
  }
  co_return exchange.response();
}

Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
  double limit = request.timeout_seconds + 2.0;
  co_return co_await wait(start(std::move(request)), limit);
}

}  // namespace vaq::engine
