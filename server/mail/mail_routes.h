#pragma once
#include "server/mail/mail_service.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_mailbox {p_action, p_id, p_page}: parameters in, the service's page out. No request id:
// a repeated claim finds the letter claimed and pays nothing.
void install_mail_routes(Gateway& gateway, MailService& mail);

}  // namespace vaq::server
