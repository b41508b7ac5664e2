#pragma once
#include "server/content/content_service.h"
#include "server/content/manifest_service.h"
#include "server/http/router.h"
#include "server/rpc/gateway.h"

namespace vaq::server {

// vaq_content_bootstrap, vaq_content_resources, vaq_client_update and the card-art bucket.
void install_content_routes(Gateway& gateway, Router& router, ContentService& content, ManifestService& manifests);

}  // namespace vaq::server
