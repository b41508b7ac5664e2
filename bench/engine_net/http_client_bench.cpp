// 1,000 small HTTP exchanges over loopback: through HttpClient pumped like a frame loop (one
// poll per "frame", frames back to back) and through plain curl easy requests, in the same run.
// The closing line prints the throughput ratio (client ÷ plain curl).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/tests/test_server.h"

namespace {

using vaq::engine::HttpClient;
using vaq::engine::HttpExchange;
using vaq::engine::HttpRequest;
using vaq::engine::testing::TestServer;

constexpr int kExchanges = 1000;

TestServer& server() {
  static TestServer s;
  return s;
}

HttpRequest small_request() {
  HttpRequest r;
  r.url = server().http_url("/hello");
  r.allow_plain_http = true;
  return r;
}

std::size_t sink(char*, std::size_t size, std::size_t n, void* body) {
  static_cast<std::string*>(body)->append(size * n, ' ');
  return size * n;
}

void BM_PlainCurlEasy(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  std::string url = server().http_url("/hello");
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &sink);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    for (int i = 0; i < kExchanges; ++i) {
      body.clear();
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("exchange failed");
    }
  }
  curl_easy_cleanup(easy);
  state.SetItemsProcessed(state.iterations() * kExchanges);
}

// in_flight exchanges at a time, one poll per frame.
void BM_FramePumpedClient(benchmark::State& state) {
  const auto in_flight = static_cast<std::size_t>(state.range(0));
  HttpClient client;
  std::int64_t frames = 0;
  for (auto _ : state) {
    int started = 0, finished = 0;
    std::vector<HttpExchange> running;
    while (finished < kExchanges) {
      while (running.size() < in_flight && started < kExchanges) {
        running.push_back(client.start(small_request()));
        ++started;
      }
      client.poll();
      ++frames;
      for (auto it = running.begin(); it != running.end();) {
        if (!it->done()) {
          ++it;
          continue;
        }
        if (!it->response().ok()) state.SkipWithError("exchange failed");
        ++finished;
        it = running.erase(it);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kExchanges);
  state.counters["frames_per_exchange"] =
      benchmark::Counter(static_cast<double>(frames) / (state.iterations() * kExchanges));
}

// The machine is shared, so each figure is the median of several repetitions.
BENCHMARK(BM_PlainCurlEasy)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FramePumpedClient)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Keeps each benchmark's median time to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.aggregate_name == "median") m_median[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double plain = m_median["BM_PlainCurlEasy/"];
    for (const char* name : {"BM_FramePumpedClient/1", "BM_FramePumpedClient/4"}) {
      if (plain > 0 && m_median[name] > 0)
        std::printf("median throughput ratio %s vs plain curl: %.2f\n", name, plain / m_median[name]);
    }
  }

 private:
  std::map<std::string, double> m_median;
};

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  server();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
