// A card picture decoded as the card art cache does it: within the cache's limits, then scaled
// to the size a card draws it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/card_art_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vaq::services::card_art_cache::decode_for_cards(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
