/*
 * Runs the reads and changes of a player's space. A request enters through run or upload; each
 * change rereads the profile row inside a write transaction, compares the caller's revision with
 * it, alters the row, raises that revision by one and commits. space assembles the reply for
 * views, and save and clear end with a fresh view, so their caller receives the new revision.
 * Signature and showcase share one revision and the two pictures share the other, so saving a
 * signature doesn't make a pending picture change stale.
 */
#include "server/profile/profile_service.h"

#include "server/profile/profile_media.h"
#include "server/profile/profile_space.h"
#include "server/profile/profile_store.h"
#include "server/social/friend_directory.h"
#include "server/social/friend_store.h"

namespace vaq::server {

namespace {

// The code also serves as the message, so the client gets the same text in both places.
Refusal media_refusal(int status, const char* code)
{
    return Refusal::custom(status, code, code);
}

// Falls back to level 1 when the workshop or its level is missing or not a number; a fractional
// level is cut, 3.7 giving 3.
std::int64_t level_of(const Json& state)
{
    const Json& w = state.contains("workshop") ? state["workshop"] : Json();
    return w.is_object() && w.contains("level") && w["level"].is_number() ? static_cast<std::int64_t>(w["level"].get<double>()) : 1;
}

}  // namespace

// Builds the reply for one viewer. The choices are worked out even for a visitor, since the
// showcase resolves its saved keys against what the owner holds now; only the owner gets the list
// itself. Without published content the game state isn't loaded, and books, choices and
// collections are empty.
Json ProfileService::space(Connection& c, const std::string& viewer_id, const std::string& owner_id)
{
    auto content = game_.current_content();
    const bool mine = viewer_id == owner_id;
    GameService::Stored stored = content ? game_.load(c, owner_id, *content, clock_.unix_seconds()) : GameService::Stored{};
    const Json& state = stored.state.is_object() ? stored.state : Json::object();
    const ProfileRow row = ProfileStore::load(c, owner_id);
    Json books = content ? profile_space::books(*content, state) : Json::array();
    Json choices = content ? profile_space::choices(*content, state, books) : Json{{"cards", Json::array()}, {"books", Json::array()}};
    // Parsed without exceptions: a damaged showcase becomes a discarded value, which
    // profile_space::showcase shows as empty slots.
    const Json keys = Json::parse(row.showcase, nullptr, false);

    Json out = Json::object();
    out["mine"] = mine;
    out["code"] = FriendDirectory::ensure_code(db_, owner_id);
    out["name"] = state.value("player_name", std::string("旅人"));
    out["avatar_url"] = profile_media::address(settings_.public_url, row.avatar);
    out["background_url"] = profile_media::address(settings_.public_url, row.background);
    out["echo_name"] = state.value("echo_name", std::string());
    out["level"] = level_of(state);
    out["signature"] = row.signature;
    out["wins"] = ProfileStore::wins(c, owner_id);
    if (!mine) {
        // The pair is built from both ids, so `outgoing` is needed to tell the viewer whether the
        // request was their own.
        const RelationRow r = FriendStore::relation(c, PlayerPair::of(viewer_id, owner_id), false);
        out["relation"] = {{"status", r.status}, {"outgoing", r.requester == viewer_id}, {"revision", r.revision}};
    }
    out["collections"] = content ? profile_space::collections(*content, state) : Json::array();
    out["showcase"] = profile_space::showcase(keys, choices);
    out["books"] = books;
    // What may be shown, and the revisions to change it with, are the owner's alone.
    if (mine) {
        // Moved only now because the showcase above still reads it.
        out["choices"] = std::move(choices);
        out["space_revision"] = row.space_revision;
        out["media_revision"] = row.media_revision;
    }
    return out;
}

// Sends the action to its handler. Only a view may carry a code; with a change, even the caller's
// own code is refused.
RoutineReply ProfileService::run(const std::string& user_id, const ProfileRequest& request)
{
    if (request.action == "view") {
        if (request.code.empty()) return view(user_id, user_id);
        auto lease = db_.acquire();
        auto owner = FriendDirectory::user_by_code(*lease, request.code);
        if (!owner) return RoutineReply::refuse(Refusal::rule("找不到这位造梦师，请检查好友编号。"));
        return view(user_id, *owner);
    }
    // A change names no code: nobody writes another player's space.
    if (!request.code.empty()) return RoutineReply::refuse(Refusal::forbidden("only the owner changes a space"));
    if (request.action == "save") return save(user_id, request);
    if (request.action == "clear") return clear(user_id, request);
    return RoutineReply::refuse(Refusal::rule("未知的空间操作。"));
}

RoutineReply ProfileService::view(const std::string& user_id, const std::string& owner_id)
{
    auto lease = db_.acquire();
    return RoutineReply::ok(space(*lease, user_id, owner_id));
}

// Replaces signature and showcase together. The draft is checked against holdings loaded in the
// same transaction, not against the list the client was shown, so an item given away in the
// meantime is refused.
RoutineReply ProfileService::save(const std::string& user_id, const ProfileRequest& request)
{
    auto content = game_.current_content();
    if (!content) return RoutineReply::refuse(Refusal::rule("内容尚未发布。"));
    auto refusal = run_write(db_, [&](WriteTransaction& tx) -> std::optional<Refusal> {
        Connection& c = tx.conn();
        ProfileRow row = ProfileStore::load(c, user_id, true);
        // With the row at revision 7, a request expecting 7 is saved and leaves 8; a second
        // request still expecting 7 is stale.
        if (request.expected != row.space_revision) return Refusal::stale();
        GameService::Stored stored = game_.load(c, user_id, *content, clock_.unix_seconds());
        const Json books = profile_space::books(*content, stored.state);
        // read_draft may fill part of this before refusing, so the row is touched only after it
        // returns nothing.
        profile_space::Draft draft;
        if (auto bad = profile_space::read_draft(request.kind, profile_space::choices(*content, stored.state, books), draft))
            return bad;
        row.signature = draft.signature;
        row.showcase = draft.keys.dump();
        row.space_revision += 1;
        ProfileStore::put(c, user_id, row, clock_.unix_seconds());
        tx.commit();
        return std::nullopt;
    });
    // The view runs after the write has finished and takes its own connection.
    return refusal ? RoutineReply::refuse(*refusal) : view(user_id, user_id);
}

RoutineReply ProfileService::clear(const std::string& user_id, const ProfileRequest& request)
{
    // Checked before the transaction, because the choice of column below treats everything other
    // than "avatar" as the background.
    if (request.kind != "avatar" && request.kind != "background") return RoutineReply::refuse(Refusal::bad_param("p_kind"));
    auto refusal = run_write(db_, [&](WriteTransaction& tx) -> std::optional<Refusal> {
        Connection& c = tx.conn();
        ProfileRow row = ProfileStore::load(c, user_id, true);
        // One revision covers both pictures, so clearing the avatar also makes a background change
        // based on the old number stale.
        if (request.expected != row.media_revision) return Refusal::stale();
        // The file stays where it is: only the space stops showing it.
        (request.kind == "avatar" ? row.avatar : row.background).clear();
        row.media_revision += 1;
        ProfileStore::put(c, user_id, row, clock_.unix_seconds());
        tx.commit();
        return std::nullopt;
    });
    return refusal ? RoutineReply::refuse(*refusal) : view(user_id, user_id);
}

// Checks the picture, stores the file, then points the row at it. The revision is compared twice:
// first to turn away a stale upload before anything is written to disk, then in the transaction,
// where it decides.
RoutineReply ProfileService::upload(const std::string& user_id, const std::string& kind, std::int64_t revision,
                                    const std::string& image)
{
    const profile_media::Size size = profile_media::size_of(kind);
    std::string bytes;
    // An unknown kind has width 0. The length limit is the Base64 size of the largest picture,
    // checked before decoding: 2097152 bytes need 699051 groups of 4, or 2796204 characters.
    if (size.width == 0 || image.size() > (profile_media::MAX_BYTES + 2) / 3 * 4 ||
        !profile_media::decode_base64(image, bytes) || !profile_media::is_jpeg_of(bytes, size))
        return RoutineReply::refuse(media_refusal(400, "profile_image_invalid"));
    {
        // The block gives the connection back before the file is written.
        auto lease = db_.acquire();
        if (ProfileStore::load(*lease, user_id).media_revision != revision)
            return RoutineReply::refuse(media_refusal(409, "profile_sync_required"));
    }
    // Stored before the row names it; a picture nobody names is only a spare file.
    const std::string digest = profile_media::store(settings_.files_root(), bytes);
    if (digest.empty()) return RoutineReply::refuse(media_refusal(502, "profile_upload_failed"));
    return run_write(db_, [&](WriteTransaction& tx) -> RoutineReply {
        Connection& c = tx.conn();
        ProfileRow row = ProfileStore::load(c, user_id, true);
        // If both of two uploads at revision 4 pass the first check, the one that commits first
        // makes it 5 and the other gets 409 here.
        if (row.media_revision != revision) return RoutineReply::refuse(media_refusal(409, "profile_sync_required"));
        (kind == "avatar" ? row.avatar : row.background) = digest;
        row.media_revision += 1;
        ProfileStore::put(c, user_id, row, clock_.unix_seconds());
        tx.commit();
        const std::string address = profile_media::address(settings_.public_url, digest);
        return RoutineReply::ok(Json{{"kind", kind}, {"url", address}, {"media_revision", row.media_revision}});
    });
}

std::string ProfileService::media_path(const std::string& name) const
{
    return profile_media::path_of(settings_.files_root(), name);
}

}  // namespace vaq::server
