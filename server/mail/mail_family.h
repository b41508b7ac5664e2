#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/mail/mail_service.h"

namespace vaq::server {

// The system mailbox: vaq_mailbox, and the operator's `vaq-server mail` (mail_commands.h).
class MailFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<MailService> mail_;
};

}  // namespace vaq::server
