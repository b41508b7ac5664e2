#include "server/tests/support/http_client.h"

#include <curl/curl.h>

namespace vaq::server::testing {

namespace {
std::size_t collect(char* data, std::size_t size, std::size_t n, void* user)
{
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

std::size_t collect_header(char* data, std::size_t size, std::size_t n, void* user)
{
    std::string line(data, size * n);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
    }
    return size * n;
}
}  // namespace

HttpResult HttpClient::post(const std::string& path, const Json& body, bool authenticated) const
{
    std::string text = body.dump();
    return perform("POST", path, &text, authenticated);
}

HttpResult HttpClient::post_raw(const std::string& path, const std::string& body, bool authenticated) const
{
    return perform("POST", path, &body, authenticated);
}

HttpResult HttpClient::get(const std::string& url_or_path) const { return perform("GET", url_or_path, nullptr, false); }

HttpResult HttpClient::perform(const std::string& method, const std::string& path, const std::string* body,
                               bool authenticated) const
{
    HttpResult r;
    CURL* curl = curl_easy_init();
    std::string url = path.rfind("http", 0) == 0 ? path : base_ + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &r.headers);
    if (!accept_encoding.empty()) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, accept_encoding.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, decode ? 1L : 0L);
    curl_slist* headers = nullptr;
    if (send_apikey) headers = curl_slist_append(headers, ("apikey: " + apikey_).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    for (const auto& [k, v] : extra) headers = curl_slist_append(headers, (k + ": " + v).c_str());
    if (authenticated && !token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    r.json = Json::parse(r.body, nullptr, false);
    if (r.json.is_discarded()) r.json = Json();
    return r;
}

}  // namespace vaq::server::testing
