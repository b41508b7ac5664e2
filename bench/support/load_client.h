/*
 * Lets a bench pick a port, run a server on it as a child process, send it JSON requests and stop
 * it again. A load_client owns one curl handle and one reply buffer, which post empties and fills
 * anew, so a client serves one thread at a time. The handle is reused from post to post, which is
 * what keeps the connection open. sign_up goes through post and ends in set_token, after which
 * later posts carry the bearer token.
 */
#pragma once
// What the server load benches share: a keep-alive libcurl client, a vaq-server child process on
// a loopback port and the percentile of a sample.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "server/core/json.h"

namespace vaq::bench {

using Json = vaq::server::Json;

class load_client {
 public:
  load_client(std::string base, const std::string& key) : m_base(std::move(base)), m_curl(curl_easy_init()) {
    m_headers = curl_slist_append(m_headers, ("apikey: " + key).c_str());
    m_headers = curl_slist_append(m_headers, "Content-Type: application/json");
  }
  ~load_client() {
    curl_slist_free_all(m_headers);
    curl_slist_free_all(m_auth);
    curl_easy_cleanup(m_curl);
  }
  load_client(const load_client&) = delete;
  load_client& operator=(const load_client&) = delete;

  // Builds a second full list, the plain headers copied and the bearer line last, because curl
  // takes a single header list per request. The old list is freed first, so a new token replaces
  // the previous one.
  void set_token(const std::string& token) {
    curl_slist_free_all(m_auth);
    m_auth = nullptr;
    for (curl_slist* h = m_headers; h; h = h->next) m_auth = curl_slist_append(m_auth, h->data);
    m_auth = curl_slist_append(m_auth, ("Authorization: Bearer " + token).c_str());
  }
  // The status (0: no reply); the reply parsed into `out` when given.
  long post(const std::string& path, const std::string& body, Json* out = nullptr) {
    m_reply.clear();
    curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + path).c_str());
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_auth ? m_auth : m_headers);
    // curl keeps only the pointer to the body, which is enough here as body outlives the blocking
    // perform below.
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_reply);
    long status = 0;
    if (curl_easy_perform(m_curl) == CURLE_OK) curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    // Parsing without exceptions: an empty or malformed reply becomes a discarded value, which
    // is_object() reports as false.
    if (out) *out = Json::parse(m_reply, nullptr, false);
    return status;
  }
  // Signs a fresh account up and in; false when the service refused.
  bool sign_up(const std::string& email) {
    Json credentials = {{"email", email}, {"password", "secret12"}}, reply;
    post("/auth/v1/signup", credentials.dump());
    // The signup status is not looked at; only an access_token in this second reply counts as
    // success.
    post("/auth/v1/token?grant_type=password", credentials.dump(), &reply);
    if (!reply.is_object() || !reply.contains("access_token")) return false;
    set_token(reply["access_token"].get<std::string>());
    return true;
  }

 private:
  // curl may deliver a reply in several pieces, hence the append; returning fewer bytes than were
  // given would abort the transfer.
  static std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  }
  std::string m_base;
  CURL* m_curl;
  curl_slist* m_headers = nullptr;
  curl_slist* m_auth = nullptr;
  std::string m_reply;
};

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// port is not reserved after the close, so use it at once.
inline unsigned short free_loopback_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A child process running `args`, its stderr appended to `log`.
inline pid_t spawn_process(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(log.c_str(), "a", stderr);
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// The guard matters because kill with 0 or -1, the latter being fork's failure result, would
// signal whole groups of processes.
inline void stop_process(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, WNOHANG);
}

// Sorts its own copy. The index is p times the count, cut to a whole number: p 0.5 of 4 samples
// gives index 2, the third smallest; p 1 is held to the last.
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * static_cast<double>(samples.size())))];
}

}  // namespace vaq::bench
