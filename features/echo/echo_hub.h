#pragma once
// The echo-name page "回响名": the draw tab with the daily tickets, the names held with each
// name's actions (star, wear, shuffle, give, list, take to auction), lock fusion, the name
// market, batch recycling and the history. `name_paper` with its own build.
#include <string>
#include <vector>

#include "features/echo/name_paper.h"

namespace vaq::features {

class echo_hub : public name_paper {
 public:
  static constexpr const char* TITLE = vaq::shell::titles::ECHO;

  echo_hub();
  std::string_view type_name() const override { return "echo_hub"; }

  using name_paper::build;
  void build(vaq::shell::main& shell);

  void switch_workspace(const std::string& value);
  void asset_modal(const Json& item);
  void shuffle_confirm(const Json& item);
  void gift_picker(const Json& item);
  void publish_sale(const Json& item);
  void material_picker();
  void confirm_fusion();
  void market_refresh();
  void market_filter_modal();
  void publish_request();
  void order_action(const Json& order, bool mine);
  bool matches_request(const std::string& value, const Json& order) const;
  void sell_confirmation(const std::vector<std::string>& ids, int index);
  std::vector<std::string> sell_ids();
  bool can_sell(const Json& item) const;
  void clear_position_filters(const std::string& scope) override;
  void apply_position_filters(const std::string& scope) override;

  // The fee of a fusion with k locks.
  static std::int64_t fusion_fee(int locks);

 private:
  void draw_workspace(vaq::engine::Node& body, float w);
  void owned_workspace(vaq::engine::Node& body, float w);
  void fusion_workspace(vaq::engine::Node& body, float w);
  void market_workspace(vaq::engine::Node& body, float w);
  void sell_page(vaq::engine::Node& body, float w);
  void history_workspace(vaq::engine::Node& body, float w);
  float named_row(vaq::engine::Node& parent, const Json& item, const vaq::engine::Rect2& rect);
  void run(const std::string& action, Json args = Json::object());
  Json locks();
  std::int64_t coins() const;
  std::int64_t rule(const char* key, std::int64_t fallback) const;
  float m_body_height = 0;
};

}  // namespace vaq::features
