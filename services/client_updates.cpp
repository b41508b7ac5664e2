#include "services/client_updates.h"

#include "services/json_text.h"

namespace vaq::services {

void client_updates::mark_update_required() {
  required = true;
  message = UPDATE_REQUIRED_TEXT;
  changed.emit();
}

void client_updates::accept_content(const vaq::engine::Json& data) {
  content_version = member_text(data, "content_version");
  content_message = "卡牌数据已同步。";
  changed.emit();
}

void client_updates::content_resources(supabase_client&, const std::string&) {
  // The artwork list fetch lands with the card art cache.
}

}  // namespace vaq::services
