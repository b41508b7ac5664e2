#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/tarot/tarot_queue.h"
#include "server/tarot/tarot_service.h"

namespace vaq::server::tarot {

// The daily tarot: vaq_tarot, the edge function vaq-tarot and the interpretation queue, with
// the provider the settings choose.
class TarotFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<TarotQueue> queue_;
    std::unique_ptr<TarotService> service_;
};

}  // namespace vaq::server::tarot
