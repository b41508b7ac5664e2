// HttpClient on libcurl's multi interface. Sections: the shared state of an exchange and of the
// client, curl callbacks and option setup, finishing and releasing exchanges, the public calls,
// the awaitables.
#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <vector>

#include "engine/core/task_scheduler.h"

namespace vaq::engine {

struct HttpExchange::State {
  std::weak_ptr<HttpClient::Impl> client;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  HttpResponse response;
  bool done = false;
  std::FILE* file = nullptr;
  std::int64_t received = 0;
  bool too_large = false;
  bool write_failed = false;
  char error_text[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<HttpExchange::State>> running;

  Impl();
  ~Impl();
  void poll();
  void finish(HttpExchange::State& s, CURLcode result);
  void end(HttpExchange::State& s, HttpResultCode code, std::string error);
  void release(HttpExchange::State& s);
};

namespace {

using State = HttpExchange::State;

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Curl calls these from C: an exception must not cross back, so a failure aborts the exchange.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) try {
  auto& s = *static_cast<State*>(user);
  std::size_t n = size * count;
  if (s.received + static_cast<std::int64_t>(n) > s.request.max_body_bytes) {
    s.too_large = true;
    return 0;  // aborts the transfer
  }
  s.received += static_cast<std::int64_t>(n);
  if (s.file) {
    if (std::fwrite(data, 1, n, s.file) != n) {
      s.write_failed = true;
      return 0;
    }
  } else {
    s.response.body.append(data, n);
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
    s.response.headers.clear();  // a new header block (after 100 Continue)
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return n;
  std::string value = line.substr(colon + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  s.response.headers.emplace_back(line.substr(0, colon), value);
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

}  // namespace

HttpClient::Impl::Impl() {
  global_init();
  multi = curl_multi_init();
}

HttpClient::Impl::~Impl() {
  for (auto& s : running) {
    if (!s->done) {
      s->response.code = HttpResultCode::cancelled;
      s->done = true;
    }
    if (s->file) {
      std::fclose(s->file);
      s->file = nullptr;
      ::unlink(s->request.body_file.c_str());
    }
    if (s->easy) {
      curl_multi_remove_handle(multi, s->easy);
      curl_easy_cleanup(s->easy);
      s->easy = nullptr;
    }
    curl_slist_free_all(s->headers);
    s->headers = nullptr;
  }
  running.clear();
  curl_multi_cleanup(multi);
}

void HttpClient::Impl::release(State& s) {
  if (s.easy) {
    curl_multi_remove_handle(multi, s.easy);
    curl_easy_cleanup(s.easy);
    s.easy = nullptr;
  }
  curl_slist_free_all(s.headers);
  s.headers = nullptr;
  running.erase(std::remove_if(running.begin(), running.end(), [&](const auto& p) { return p.get() == &s; }),
                running.end());
}

void HttpClient::Impl::end(State& s, HttpResultCode code, std::string error) {
  s.response.code = code;
  s.response.error = std::move(error);
  if (s.file) {
    bool flushed = std::fflush(s.file) == 0 && ::fsync(fileno(s.file)) == 0;
    std::fclose(s.file);
    s.file = nullptr;
    if (code == HttpResultCode::ok && !flushed) {
      s.response.code = HttpResultCode::write_failed;
      s.response.error = "cannot flush body file";
    }
    // A failed download leaves no partial file behind.
    if (s.response.code != HttpResultCode::ok) ::unlink(s.request.body_file.c_str());
  }
  if (s.response.code != HttpResultCode::ok && s.response.code != HttpResultCode::redirect_refused)
    s.response.body.clear();
  s.done = true;
}

void HttpClient::Impl::finish(State& s, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
  s.response.status = static_cast<int>(status);
  if (result == CURLE_OK) {
    if (is_redirect(s.response.status)) end(s, HttpResultCode::redirect_refused, "redirects are not followed");
    else end(s, HttpResultCode::ok, {});
  } else if (result == CURLE_WRITE_ERROR && s.too_large) {
    end(s, HttpResultCode::body_too_large, "reply body over the limit");
  } else if (result == CURLE_WRITE_ERROR && s.write_failed) {
    end(s, HttpResultCode::write_failed, "cannot write body file");
  } else {
    end(s, map_error(result), s.error_text[0] ? s.error_text : curl_easy_strerror(result));
  }
  release(s);
}

void HttpClient::Impl::poll() {
  if (running.empty()) return;
  int still = 0;
  curl_multi_perform(multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    State* s = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
    if (!s) continue;
    // Keep the state alive while it leaves the running list.
    std::shared_ptr<State> keep;
    for (auto& p : running)
      if (p.get() == s) keep = p;
    finish(*s, msg->data.result);
  }
}

bool HttpExchange::done() const { return !m_state || m_state->done; }

const HttpResponse& HttpExchange::response() const {
  static const HttpResponse none{};
  return m_state ? m_state->response : none;
}

void HttpExchange::cancel() {
  if (!m_state || m_state->done) return;
  auto client = m_state->client.lock();
  if (client) {
    client->end(*m_state, HttpResultCode::cancelled, "cancelled");
    client->release(*m_state);
  } else {
    m_state->response.code = HttpResultCode::cancelled;
    m_state->done = true;
  }
}

HttpClient::HttpClient() : m_impl(std::make_shared<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpExchange HttpClient::start(HttpRequest request) {
  auto s = std::make_shared<State>();
  s->client = m_impl;
  s->request = std::move(request);
  s->easy = curl_easy_init();
  std::string why = s->easy ? configure(*s) : "cannot create exchange";
  if (why.empty() && !s->request.body_file.empty()) {
    s->file = std::fopen(s->request.body_file.c_str(), "wb");
    if (!s->file) why = "cannot open body file";
  }
  if (why.empty() && curl_multi_add_handle(m_impl->multi, s->easy) != CURLM_OK) why = "cannot start exchange";
  if (!why.empty()) {
    auto code = why == "cannot open body file" ? HttpResultCode::write_failed : HttpResultCode::invalid_request;
    m_impl->end(*s, code, why);
    if (s->easy) curl_easy_cleanup(s->easy);
    s->easy = nullptr;
    curl_slist_free_all(s->headers);
    s->headers = nullptr;
    return HttpExchange(s);
  }
  m_impl->running.push_back(s);
  // Send at once instead of on the next frame: the reply may then be there when it polls.
  int still = 0;
  curl_multi_perform(m_impl->multi, &still);
  return HttpExchange(s);
}

void HttpClient::poll() { m_impl->poll(); }

std::size_t HttpClient::active() const { return m_impl->running.size(); }

void HttpClient::cancel_all() {
  auto copy = m_impl->running;
  for (auto& s : copy) HttpExchange(s).cancel();
}

Task<HttpResponse> HttpClient::wait(HttpExchange exchange, double wait_seconds, std::function<bool()> abandon) {
  struct CancelOnExit {
    HttpExchange& ex;
    ~CancelOnExit() { ex.cancel(); }  // no effect once done
  } guard{exchange};
  TaskScheduler* scheduler = detail::current_scheduler();
  const Clock* clock = scheduler ? &scheduler->clock() : nullptr;
  const double deadline = clock ? clock->monotonic_seconds() + wait_seconds : 0.0;
  auto impl = m_impl;
  bool abandoned = false;
  co_await until([&] {
    impl->poll();
    abandoned = abandon && abandon();
    return abandoned || exchange.done() || (clock && clock->monotonic_seconds() >= deadline);
  });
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
