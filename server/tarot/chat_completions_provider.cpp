/*
 * Sends one reading to a chat-completions service over libcurl and turns the result into an
 * InterpretOutcome. interpret builds the body with chat_request_body, sets up a fresh curl handle
 * and blocks in curl_easy_perform. Meanwhile curl calls on_body and on_progress, which share the
 * call's Transfer: one collects the reply up to a byte limit, the other watches the stop token.
 * Afterwards the outcome is judged in a fixed order: stop, HTTP status, size limit, curl error,
 * and last the content through read_chat_reply.
 */
#include "server/tarot/chat_completions_provider.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vaq::server::tarot {
namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool over_limit = false;
    std::stop_token stop;
};

// Returning anything but the number of bytes offered makes curl fail with CURLE_WRITE_ERROR, so
// over_limit records the real cause for interpret. A reply of exactly the limit passes: with limit
// 100 and 90 bytes held, a chunk of 10 is kept and one of 11 ends the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.over_limit = true;
        return 0;  // ends the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// A non-zero result makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK. curl also calls this
// while no data moves, which lets a stop request end a silent wait.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

// Splits curl errors into failures of the connection and the rest. A code not listed, such as
// CURLE_UNSUPPORTED_PROTOCOL, is reported by interpret as provider_error.
bool is_network_failure(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return true;
    default:
        return false;
    }
}

// The constructor calls this, so global set-up comes before the first curl_easy_init in interpret,
// and providers built on several threads still run it once.
void initialise_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

// Copies what it needs from the settings, so later changes to them do not reach this provider.
ChatCompletionsProvider::ChatCompletionsProvider(ChatEndpoint endpoint, const ProviderSettings& settings,
                                                 std::string api_key)
    : endpoint_(std::move(endpoint)),
      options_{settings.model, settings.max_tokens, settings.temperature},
      authorization_("Authorization: Bearer " + api_key),
      timeout_ms_(settings.timeout_ms),
      connect_timeout_ms_(settings.connect_timeout_ms),
      max_reply_bytes_(settings.max_reply_bytes)
{
    initialise_curl_once();
}

InterpretOutcome ChatCompletionsProvider::interpret(const InterpretRequest& request, std::stop_token stop) const
{
    if (stop.stop_requested()) return InterpretOutcome::failure(InterpretError::interrupted, "stopped before the request");
    const std::string body = chat_request_body(request, options_);

    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    HeaderList headers(nullptr, curl_slist_free_all);
    for (const char* line : {"Content-Type: application/json", "Accept: application/json", authorization_.c_str()}) {
        curl_slist* grown = curl_slist_append(headers.get(), line);
        if (!grown) return InterpretOutcome::failure(InterpretError::network, "out of memory for the request headers");
        // Appending to a non-empty list returns the same head pointer, so the old ownership is
        // given up before reset; otherwise reset would free the list just grown. When the append
        // fails, headers still owns the earlier lines and frees them.
        headers.release();
        headers.reset(grown);
    }
    if (!curl) return InterpretOutcome::failure(InterpretError::network, "no transfer handle");

    Transfer transfer{{}, max_reply_bytes_, false, stop};
    CURL* h = curl.get();
    const char* scheme = endpoint_.loopback ? "http,https" : "https";
    curl_easy_setopt(h, CURLOPT_URL, endpoint_.url.c_str());
    // An http URL on an endpoint not marked loopback is refused by curl before anything is sent,
    // and ends as provider_error.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, scheme);
    // A redirect is not followed: a 302 comes back as a status and becomes a failure below.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A loopback service is never reached through a proxy named in the environment.
    if (endpoint_.loopback) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the data, so body must outlive the transfer, as must
    // headers and transfer.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "vaq-server");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // Bounds the whole exchange, connecting included; the next option bounds the connecting phase
    // alone.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ms_));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout_ms_));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Without this curl never calls on_progress, and a stop request would go unnoticed until the
    // transfer ended.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

    if (code == CURLE_ABORTED_BY_CALLBACK)
        return InterpretOutcome::failure(InterpretError::interrupted, "stopped while waiting for the provider");
    // A refusal is known by its status alone, whatever became of its body.
    if (status >= 300 || (status != 0 && status < 200))
        return InterpretOutcome::failure(error_for_status(status), "the provider answered HTTP " + std::to_string(status));
    // Tested before the curl code, because on_body's refusal also shows up there as a write error
    // and would be reported as provider_error.
    if (transfer.over_limit)
        return InterpretOutcome::failure(InterpretError::invalid_response,
                                         "the reply is larger than " + std::to_string(max_reply_bytes_) + " bytes");
    if (code != CURLE_OK) {
        const std::string reason = curl_easy_strerror(code);
        return InterpretOutcome::failure(is_network_failure(code) ? InterpretError::network : InterpretError::provider_error,
                                         "the exchange failed: " + reason);
    }
    return read_chat_reply(transfer.body, request.spread);
}

}  // namespace vaq::server::tarot
