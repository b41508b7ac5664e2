/*
 * Hands the scene's context, null included, to a card the caller owns.
 */
#include "ui/kit/kit_host.h"

#include "ui/kit/memory_card.h"

namespace vaq::ui {

std::unique_ptr<memory_card> card_scene::instantiate() const { return std::make_unique<memory_card>(m_context); }

}  // namespace vaq::ui
