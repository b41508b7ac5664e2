#pragma once
// The chat-completions exchange without its transport: the request body that asks for the
// interpretation record, and what a reply means.
#include <string>
#include <string_view>

#include "server/tarot/interpretation.h"

namespace vaq::server::tarot {

struct ChatOptions {
    std::string model;
    int max_tokens = 3000;
    double temperature = 1.0;
};

std::string chat_request_body(const InterpretRequest& request, const ChatOptions& options);

// A 2xx reply body: the record in the first choice's message, checked against the spread.
InterpretOutcome read_chat_reply(std::string_view body, const std::vector<SpreadCard>& spread);

// The code of a reply that is not 2xx.
InterpretError error_for_status(long status);

}  // namespace vaq::server::tarot
