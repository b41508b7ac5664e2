#pragma once
#include "server/app/family.h"

namespace vaq::server::testing {

// A family for the tests' own server program (vaq-server-probe): vaq_probe_note {p_request,
// p_text, p_coins} stores a note of the player's in vaq_probe_events, takes p_coins from the
// player and announces the note as a realtime row. It runs on the pipeline in the transaction,
// as routines that change shared rows do.
class ProbeFamily : public Family {
public:
    void install(ServiceContext& context) override;
};

}  // namespace vaq::server::testing
