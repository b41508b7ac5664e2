#pragma once
// The interpretation provider that needs no outside service: it composes the reading from the
// question, the cards and their positions, the same text for the same reading every time.
#include "server/tarot/interpretation_provider.h"

namespace vaq::server::tarot {

class LocalWriter final : public InterpretationProvider {
public:
    InterpretOutcome interpret(const InterpretRequest& request, std::stop_token stop = {}) const override;
};

}  // namespace vaq::server::tarot
