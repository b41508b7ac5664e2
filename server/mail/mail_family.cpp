/*
 * Builds the mailbox service from the shared context and puts its routine on the gateway.
 */
#include "server/mail/mail_family.h"

#include "server/mail/mail_routes.h"

namespace vaq::server {

void MailFamily::install(ServiceContext& context)
{
    mail_ = std::make_unique<MailService>(context.db, context.clock, context.pipeline);
    // The routine keeps a reference to *mail_, so this family must outlive its use.
    install_mail_routes(context.gateway, *mail_);
}

}  // namespace vaq::server
