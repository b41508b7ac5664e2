#pragma once
// The card gift from the bag: the trade lock, a fresh friends list and bag, a friend and the card
// still held, the bag's gift sheet, then the gift confirmation ("确认赠卡", a new sheet each time)
// and the social "gift". The bag reaches these through the registry's links (`_open_gift` with a
// card id; `gift_confirm` with the bag's choice as JSON {card_id, code, name, quantity}).
#include <cstdint>
#include <string>

#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

vaq::engine::Task<void> _open_gift(vaq::shell::main& shell, std::string card_id);
vaq::engine::Task<void> _send_gift(vaq::shell::main& shell, std::string card_id, vaq::model::Json peer,
                                   std::int64_t count);
// Asks "赠送「%s」× %d 给 %s（%s）？\n发送后不能自行撤回。" on the gift confirmation sheet; OK sends.
void confirm_gift(vaq::shell::main& shell, const std::string& card_id, const vaq::model::Json& peer,
                  std::int64_t count);
// The `gift_confirm` link: the bag's choice {card_id, code, name, quantity} as JSON text.
void follow_gift_choice(vaq::shell::main& shell, const std::string& choice);

}  // namespace vaq::features
