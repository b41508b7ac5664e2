// The cached feature wrappers: guard a change while the feature's last outcome is open, send,
// check the reply's shape, accept the game record it carries, then keep the reply whole.
// A failed change leaves the feature (and for the trading routines the game record) unconfirmed,
// since the server may have acted before the reply was lost.
#include "services/feature_reply.h"
#include "services/json_text.h"
#include "services/supabase_client.h"
#include "services/text_trim.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::Task;

namespace {

// The /rest/ prefix puts these calls behind the update gate in _request, so a client that must
// update is refused before anything is sent.
constexpr const char* RPC = "/rest/v1/rpc/";

// Marks the feature (and optionally the game record) unconfirmed and returns `text`.
std::string unconfirmed(supabase_client& client, bool& flag, bool revision_too, std::string text) {
  // The guards below refuse a change while its feature's flag is set, and for routines with a game
  // record also while game_revision is below zero. Callers pass revision_too as false when
  // _accept_game_data has already reset the revision, or when the feature carries no game record.
  flag = true;
  if (revision_too) client.game_revision = -1;
  return text;
}

// p_expected and p_content carry the revision and content version of the last accepted game
// record. Echo and auction changes send p_rules instead of p_content, and a gift names its
// revision p_game_revision, so those routines add their members themselves.
Json change_members(Json body, const std::string& request, std::int64_t expected, const std::string& content) {
  body["p_request"] = request;
  body["p_expected"] = expected;
  body["p_content"] = content;
  return body;
}

Json market_body(const std::string& action, const Json& args, std::int64_t page) {
  return Json{{"p_action", action}, {"p_args", args}, {"p_page", page}};
}

Json rules_body(const std::string& action, const Json& args) { return Json{{"p_action", action}, {"p_args", args}}; }

// value() needs an object, hence the test; a cache of another kind, or one without the member,
// gives empty text.
Json rules_of(const Json& cache) { return cache.is_object() ? cache.value("rules_version", Json("")) : Json(""); }

Json profile_body(const std::string& code, const std::string& action, const std::string& kind, std::int64_t expected) {
  return Json{{"p_code", code}, {"p_action", action}, {"p_kind", kind}, {"p_expected", expected}};
}

}  // namespace

Task<std::string> supabase_client::profile_action(std::string code, std::string action, std::string kind,
                                                  std::int64_t expected) {
  // The account can change during the wait. A reply meant for the earlier user is then dropped
  // before it touches profile_data.
  const std::string user_before = user_id;
  request_result result = co_await _request(std::string(RPC) + "vaq_profile", "POST",
                                            profile_body(code, action, kind, expected));
  if (user_id != user_before) co_return std::string("账号已切换，请重新打开空间。");
  if (!result.ok()) {
    // A failed view empties the cache, so a profile opened earlier is not taken for the requested
    // one; other failed actions keep what was loaded.
    if (action == "view") profile_data = Json::object();
    co_return result.error;
  }
  if (!reply_has(result.data, {{"collections", member_kind::list}})) co_return std::string("个人空间响应异常。");
  profile_data = std::move(result.data);
  co_return std::string();
}

Task<std::string> supabase_client::social_action(std::string action, Json args) {
  const bool gift = action == "gift";
  const bool lookup = action == "lookup";
  // Only a gift is held back by an open outcome. Other actions still go out, and one that succeeds
  // clears the flag.
  if (gift && (game_revision < 0 || social_needs_sync))
    co_return std::string("请先刷新好友与赠卡记录，确认上次操作结果。");
  // The previous lookup result goes before the request is sent, so a failed lookup cannot leave it
  // standing as the new answer.
  if (lookup && social_data.is_object()) social_data.erase("lookup");
  // These arguments lie at the top level of the body, not under p_args, so p_action is written
  // after the copy and wins over an argument of that name.
  Json body = with_whole_numbers(args, {"p_expected", "p_quantity"});
  body["p_action"] = action;
  if (gift) {
    body["p_request"] = _new_request_id();
    body["p_game_revision"] = game_revision;
    body["p_content"] = content_version;
  }
  request_result result = co_await _request(std::string(RPC) + "vaq_social", "POST", std::move(body));
  if (!result.ok()) {
    // A lookup counts as a read, so its failed request leaves the flag alone. A gift that fails
    // also resets the revision, which stops changes in game_action and the trading routines until
    // a game record is accepted.
    if (!lookup) social_needs_sync = true;
    if (gift) game_revision = -1;
    co_return result.error;
  }
  if (!reply_has(result.data, {{"my_code", member_kind::text}, {"relations", member_kind::list},
                               {"gifts", member_kind::list}, {"game", member_kind::object}}))
    co_return unconfirmed(*this, social_needs_sync, true, "好友响应异常，请刷新确认结果。");
  // The game record is accepted before the cache is replaced, so a refused one leaves the old
  // social_data in place.
  if (auto refused = _accept_game_data(result.data["game"]); !refused.empty())
    co_return unconfirmed(*this, social_needs_sync, false, refused);
  social_data = std::move(result.data);
  social_needs_sync = false;
  co_return std::string();
}

Task<std::string> supabase_client::market_action(std::string action, Json args, std::int64_t page_index) {
  const bool change = action != "browse";
  // A browse passes even with an open outcome, because it is the way out. If a change sent with
  // revision 12 times out, game_revision becomes -1 and the flag is set; a browse whose record has
  // revision 13 then stores 13 and clears the flag.
  if (change && (game_revision < 0 || market_needs_sync)) co_return std::string("请先刷新集市与资产，确认上次操作结果。");
  Json body = market_body(action, args, page_index);
  // Each call gets a new key, so trying again after a failure is a new request to the server; the
  // guard above, not the key, holds back that second try.
  if (change) body = change_members(std::move(body), _new_request_id(), game_revision, content_version);
  request_result result = co_await _request(std::string(RPC) + "vaq_market_v3", "POST", std::move(body));
  if (!result.ok()) co_return unconfirmed(*this, market_needs_sync, true, result.error);
  if (!reply_has(result.data, {{"listings", member_kind::list}, {"mine", member_kind::list},
                               {"history", member_kind::list}, {"has_more", member_kind::flag},
                               {"game", member_kind::object}}))
    co_return unconfirmed(*this, market_needs_sync, true, "集市响应异常，请刷新确认结果。");
  // The shape check has already shown that game is an object, so indexing here cannot add an empty
  // member to the reply.
  if (auto refused = _accept_game_data(result.data["game"]); !refused.empty())
    co_return unconfirmed(*this, market_needs_sync, false, refused);
  market_data = std::move(result.data);
  market_needs_sync = false;
  co_return std::string();
}

Task<std::string> supabase_client::echo_action(std::string action, Json args) {
  const bool change = action != "overview" && action != "browse";
  // A successful overview or browse reopens changes, also when it was an auction reply that set
  // echo_needs_sync.
  if (change && (game_revision < 0 || echo_needs_sync)) co_return std::string("请先刷新回响名，确认上次操作结果。");
  Json body = rules_body(action, args);
  if (change) {
    body["p_request"] = _new_request_id();
    body["p_expected"] = game_revision;
    body["p_rules"] = rules_of(echo_data);
  }
  request_result result = co_await _request(std::string(RPC) + "vaq_echo_hub", "POST", std::move(body));
  if (!result.ok()) co_return unconfirmed(*this, echo_needs_sync, true, result.error);
  if (!reply_has(result.data, {{"owned", member_kind::list}, {"history", member_kind::list},
                               {"rules", member_kind::object}, {"rules_version", member_kind::text},
                               {"claimed_today", member_kind::flag}, {"tickets", member_kind::number},
                               {"game", member_kind::object}}))
    co_return unconfirmed(*this, echo_needs_sync, true, "回响名响应异常，请刷新确认结果。");
  if (auto refused = _accept_game_data(result.data["game"]); !refused.empty())
    co_return unconfirmed(*this, echo_needs_sync, false, refused);
  echo_data = std::move(result.data);
  echo_needs_sync = false;
  co_return std::string();
}

Task<std::string> supabase_client::auction_action(std::string action, Json args, std::int64_t page_index) {
  const bool change = action != "browse";
  if (!change && args.is_object() && args.contains("position_filters")) {
    // One non-empty filter hands the whole browse to _auction_filtered_browse. Null and empty
    // entries match anything, so a list of only those falls through to the plain browse.
    for (const Json& filter : args["position_filters"])
      if (!text_of(filter).empty())
        co_return co_await _auction_filtered_browse(args["position_filters"], page_index);
  }
  if (change && (game_revision < 0 || auction_needs_sync))
    co_return std::string("请先刷新拍卖、报价与资产，确认上次操作结果。");
  Json body = market_body(action, with_whole_numbers(args, {"revision", "price", "amount"}), page_index);
  if (change) {
    body["p_request"] = _new_request_id();
    body["p_expected"] = game_revision;
    body["p_rules"] = rules_of(auction_data);
  }
  request_result result = co_await _request(std::string(RPC) + "vaq_auction", "POST", std::move(body));
  if (!result.ok()) co_return unconfirmed(*this, auction_needs_sync, true, result.error);
  if (!reply_has(result.data, {{"listings", member_kind::list}, {"mine", member_kind::list},
                               {"bids", member_kind::list}, {"leaders", member_kind::list},
                               {"history", member_kind::list}, {"available", member_kind::list},
                               {"rules", member_kind::object}, {"rules_version", member_kind::text},
                               {"has_more", member_kind::flag}, {"game", member_kind::object}}))
    co_return unconfirmed(*this, auction_needs_sync, true, "拍卖响应异常，请刷新确认结果。");
  if (auto refused = _accept_game_data(result.data["game"]); !refused.empty())
    co_return unconfirmed(*this, auction_needs_sync, false, refused);
  auction_data = std::move(result.data);
  // Any accepted auction reply, a browse included, reopens auction changes but closes echo changes
  // until an echo overview or browse succeeds.
  auction_needs_sync = false;
  // Auctions move echo names.
  echo_needs_sync = true;
  co_return std::string();
}

Task<std::string> supabase_client::dream_action(std::string action, std::string room_id, Json args) {
  const bool change = action != "lobby" && action != "view";
  // Dream replies need no game record, so this guard rests on dream_needs_sync alone and failures
  // leave game_revision untouched.
  if (change && dream_needs_sync) co_return std::string("请先同步房间，确认上次操作结果。");
  Json body = rules_body(action, args);
  if (!room_id.empty()) body["p_room"] = room_id;
  if (change) body["p_request"] = _new_request_id();
  request_result result = co_await _request(std::string(RPC) + "vaq_dream", "POST", std::move(body));
  if (!result.ok()) co_return unconfirmed(*this, dream_needs_sync, false, result.error);
  if (!reply_has(result.data, {{"rooms", member_kind::list}}))
    co_return unconfirmed(*this, dream_needs_sync, false, "梦境同步响应无效，请刷新。");
  dream_data = std::move(result.data);
  dream_needs_sync = false;
  co_return std::string();
}

Task<std::string> supabase_client::tarot_action(std::string action, std::string question) {
  const bool draw = action == "draw";
  // Only a draw is guarded and keyed. If its reply is lost, a second draw is refused until another
  // action brings back a valid reply.
  if (draw && tarot_needs_sync) co_return std::string("请先同步今日占卜，确认是否已经抽牌。");
  Json body = Json::object();
  body["p_action"] = action;
  if (draw) {
    body["p_question"] = trim_edges(question);
    body["p_request"] = _new_request_id();
  }
  request_result result = co_await _request(std::string(RPC) + "vaq_tarot", "POST", std::move(body));
  if (!result.ok()) co_return unconfirmed(*this, tarot_needs_sync, false, result.error);
  if (!reply_has(result.data, {{"history", member_kind::list}, {"settings", member_kind::object}}))
    co_return unconfirmed(*this, tarot_needs_sync, false, "占卜响应无效，请重新同步。");
  tarot_data = std::move(result.data);
  tarot_needs_sync = false;
  co_return std::string();
}

}  // namespace vaq::services
