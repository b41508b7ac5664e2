#pragma once
// The interpretation provider that asks an outside service speaking the chat-completions JSON
// protocol, over libcurl.
#include <string>

#include "server/tarot/chat_exchange.h"
#include "server/tarot/interpretation_provider.h"
#include "server/tarot/provider_settings.h"

namespace vaq::server::tarot {

class ChatCompletionsProvider final : public InterpretationProvider {
public:
    ChatCompletionsProvider(ChatEndpoint endpoint, const ProviderSettings& settings, std::string api_key);

    InterpretOutcome interpret(const InterpretRequest& request, std::stop_token stop = {}) const override;

private:
    ChatEndpoint endpoint_;
    ChatOptions options_;
    std::string authorization_;  // the whole header line; never printed
    int timeout_ms_;
    int connect_timeout_ms_;
    std::size_t max_reply_bytes_;
};

}  // namespace vaq::server::tarot
