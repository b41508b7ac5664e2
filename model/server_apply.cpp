// Adopting the server's game record: from the first success on, the model is in server mode.

#include "model/game_state.h"
#include "model/server_record.h"

namespace vaq::model {

std::string game_state::apply_server(const Json& data) {
  // Only a catalog that came from a record is known to be checked and normalised as one.
  const server_record::Held held = server_mode ? server_record::Held{&catalog, &cards} : server_record::Held{};
  server_record::Checked checked = server_record::check(data, cards, today(), held);
  if (!checked.error.empty()) return checked.error;
  server_record::Adopted& record = checked.record;
  if (!record.catalog_kept) {
    catalog = std::move(record.catalog);
    cards = std::move(record.cards);
  }
  economy = std::move(record.economy);
  station_config = std::move(record.station_config);
  pool = std::move(record.pool);
  state = std::move(record.state);
  friend_workshop = std::move(record.friend_workshop);
  server_time = record.server_time;
  server_clock_ms = clock().monotonic_ms();
  server_pack_price = record.pack_price;
  server_mode = true;
  return {};
}

std::string game_state::validate_content_batch(const Json& data) { return apply_server(data); }

}  // namespace vaq::model
