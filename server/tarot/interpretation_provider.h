#pragma once
#include <stop_token>

#include "server/tarot/interpretation.h"

namespace vaq::server::tarot {

// Writes the interpretation of one reading. Implementations hold no state that a call changes, so
// several workers may call one provider at once.
class InterpretationProvider {
public:
    virtual ~InterpretationProvider() = default;
    // Blocks the calling worker for at most the provider's time-out; a stop request ends the wait
    // early with `interrupted`. Never throws.
    virtual InterpretOutcome interpret(const InterpretRequest& request, std::stop_token stop = {}) const = 0;
};

}  // namespace vaq::server::tarot
