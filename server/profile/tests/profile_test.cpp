// vaq_profile and vaq-profile-upload through HTTP with several players: one's own space and a
// friend's, saving the signature and showcase at the space revision, the draft's checks, pictures
// decoded and checked on the server, stored by digest and served here, the media revision, a
// storage failure keeping the old picture, and racing changes at one revision. Sections:
// fixture · spaces · drafts · pictures · races.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/core/crypto.h"
#include "server/game/game_store.h"
#include "server/tests/support/game_session.h"
#include "server/tests/support/test_server.h"

namespace vaq::server::testing {
namespace {

// ------------------------------------------------------------------------------------ fixture

// A JPEG of noise-free gradients, `padding` bytes of comment segments after its start marker.
std::string jpeg(int width, int height, std::size_t padding = 0)
{
    // Both structs must outlive the whole compression, since info keeps a pointer to errors.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and grows it as needed. Both out and size are
    // final only after jpeg_finish_compress, and the buffer is the caller's to free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> line(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        // Red follows the column and green the row, each cut to one byte, so the gradient starts
        // again every 256 pixels: column 300 gets red 44.
        for (int x = 0; x < width; ++x) {
            line[x * 3] = static_cast<unsigned char>(x);
            line[x * 3 + 1] = static_cast<unsigned char>(info.next_scanline);
            line[x * 3 + 2] = 90;
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied before the free, because jpeg_destroy_compress does not release a
    // buffer made by jpeg_mem_dest.
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    jpeg_destroy_compress(&info);
    // Comment segments (FF FE, two length bytes counting themselves) keep the picture whole.
    std::string comments;
    // Each round adds exactly `segment` bytes, so the finished file is exactly `padding` bytes
    // longer than the plain one. The size limit tests depend on that. A segment needs 4 bytes of
    // marker and length, so padding must be 0 or at least 4.
    while (comments.size() < padding) {
        const std::size_t left = padding - comments.size();
        // 65537 is the largest segment: 2 marker bytes plus the 65535 that a two-byte length can
        // state.
        std::size_t segment = std::min<std::size_t>(65537, left);
        // With padding 65540 a full segment would leave 3 bytes, too few for another. Taking 65532
        // instead leaves 8, which makes a last segment with a body of 4.
        if (left - segment > 0 && left - segment < 5) segment -= 5;  // room for a last whole segment
        const std::size_t body = segment - 4;
        // The length goes high byte first. Padding 1000 gives a body of 996 and a length of 998,
        // written as 03 E6.
        comments += std::string("\xFF\xFE", 2) + static_cast<char>((body + 2) >> 8) + static_cast<char>((body + 2) & 0xFF);
        comments += std::string(body, 'x');
    }
    // Offset 2 is just behind the two-byte start marker, which has to stay first in the file.
    return bytes.insert(2, comments);
}

std::string base64(const std::string& bytes)
{
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Testing i + 2 < size, rather than subtracting from size, keeps empty input from wrapping
    // around; it falls through both tails and gives an empty string.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
    }
    // One byte is left over: its 8 bits fill two characters, the second padded with zero bits. The
    // single byte "M" (0x4D) gives indexes 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left over are 16 bits, which need three characters and one '='.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A complete 1×1 PNG.
const char* kPngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// The defaults are two rows of three empty slots, so a test names only the row it cares about and
// the draft still has the full shape.
Json draft(const std::string& signature, Json cards = {nullptr, nullptr, nullptr}, Json books = {nullptr, nullptr, nullptr})
{
    return {{"signature", signature}, {"cards", std::move(cards)}, {"books", std::move(books)}};
}

// Every test gets its own server and two players on it. The helpers act as whichever session they
// are given, and when no revision is passed, save and upload first read the current one through
// own. A test therefore passes a revision only when the number itself matters, as for a stale
// change.
class Space : public ::testing::Test {
protected:
    Space()
        : owner(server), visitor(server)
    {
        // These are EXPECT and not ASSERT because a fatal assertion returns from the function,
        // which a constructor does not allow.
        EXPECT_EQ(owner.sync().status, 200);
        EXPECT_EQ(visitor.sync().status, 200);
    }
    HttpResult profile(const GameSession& p, const std::string& action, const std::string& code = "",
                       const std::string& kind = "", std::int64_t expected = -1)
    {
        // p_kind changes its meaning with the action: the draft as JSON text for a save, the
        // picture's kind for a clear. An empty p_code is how the tests ask for the caller's own
        // space.
        return p.http.rpc("vaq_profile", {{"p_code", code}, {"p_action", action}, {"p_kind", kind}, {"p_expected", expected}});
    }
    Json own(const GameSession& p)
    {
        HttpResult r = profile(p, "view");
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json;
    }
    HttpResult save(const GameSession& p, const Json& d, std::optional<std::int64_t> revision = std::nullopt)
    {
        // Reading the revision is a request of its own, so without an explicit revision this is
        // not a single step. Tests that race or check staleness pass the number themselves.
        return profile(p, "save", "", d.dump(), revision ? *revision : own(p)["space_revision"].get<std::int64_t>());
    }
    HttpResult upload(const GameSession& p, const std::string& kind, const std::string& image_base64,
                      std::optional<std::int64_t> revision = std::nullopt)
    {
        const std::int64_t r = revision ? *revision : own(p)["media_revision"].get<std::int64_t>();
        return p.http.post("/functions/v1/vaq-profile-upload", {{"kind", kind}, {"revision", r}, {"image", image_base64}});
    }
    // Cards into the bag, written into the store as a long game would have.
    void give(GameSession& p, const Json& cards)
    {
        // The lease is still held while the sync below runs, so the server needs another
        // connection, or none, to answer it.
        auto lease = server.app().db().acquire();
        auto row = GameStore::load(*lease, p.account.user_id);
        Json state = Json::parse(row->state);
        // This sets the count and does not add to it: giving c1 twice with 1 leaves one c1.
        for (const auto& [id, n] : cards.items()) state["inventory"][id] = n;
        // The write names the revision just read and stores the next one, so it fails if the game
        // moved in between. The sync afterwards brings the session up to the new state before the
        // test acts on it.
        ASSERT_TRUE(GameStore::write(*lease, p.account.user_id, row->revision, {row->revision + 1, state.dump()}, 0));
        ASSERT_EQ(p.sync().status, 200);
    }
    void expect_code(const HttpResult& r, int status, const std::string& code)
    {
        EXPECT_EQ(r.status, status) << r.body;
        EXPECT_EQ(r.json.value("code", ""), code) << r.body;
    }

    // The server is declared first because members are built in this order and both sessions take
    // it in their constructors. Destruction runs the other way, so the sessions go while the
    // server still exists.
    TestServer server;
    GameSession owner, visitor;
};

// ------------------------------------------------------------------------------------- spaces

TEST_F(Space, OnesOwnSpaceCarriesChoicesAndRevisionsAndAnotherPlayersOnlyItsPublicFields)
{
    // Two c1 are given so that one stays in the bag when the filing takes one of each card. The
    // test needs it to tell the bag's c1 from the book's.
    give(owner, {{"c1", 2}, {"c2", 1}, {"c3", 1}});
    // Filing the set through the game makes its echo book.
    ASSERT_EQ(owner.act("collect", {{"set_id", "s1"}, {"variant", "normal"}}).status, 200);
    Json mine = own(owner);
    EXPECT_TRUE(mine["mine"].get<bool>());
    EXPECT_EQ(mine["code"].get<std::string>().size(), 8u);
    EXPECT_EQ(mine["space_revision"], 0);
    EXPECT_EQ(mine["media_revision"], 0);
    EXPECT_EQ(mine["avatar_url"], "");
    EXPECT_EQ(mine["wins"], 0);
    EXPECT_EQ(mine["collections"], Json::array({{{"set_id", "s1"}, {"name", "日常"}, {"normal_count", 1}, {"foil_count", 0}}}));
    ASSERT_EQ(mine["books"].size(), 1u);
    EXPECT_EQ(mine["books"][0]["key"], "normal:s1");
    EXPECT_EQ(mine["books"][0]["record"]["cards"].size(), 3u);
    // One c1 is left in the bag after the filing; the book's three cards are choices too.
    std::vector<std::string> keys;
    for (const Json& c : mine["choices"]["cards"]) keys.push_back(c["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"bag:c1", "normal:s1/c1", "normal:s1/c2", "normal:s1/c3"}));
    EXPECT_EQ(mine["choices"]["cards"][0]["source"], "随身记忆");
    EXPECT_EQ(mine["choices"]["cards"][0]["card"]["id"], "c1");
    for (const char* shown : {"name", "value", "artwork"}) EXPECT_TRUE(mine["choices"]["cards"][0]["card"].contains(shown)) << shown;

    // The middle slot is left empty on purpose: the visitor must see a null in that place, not a
    // row closed up to two items.
    ASSERT_EQ(save(owner, draft("你好", {"bag:c1", nullptr, "normal:s1/c3"}, {"normal:s1", nullptr, nullptr})).status, 200);
    HttpResult seen = profile(visitor, "view", mine["code"]);
    ASSERT_EQ(seen.status, 200) << seen.body;
    EXPECT_FALSE(seen.json["mine"].get<bool>());
    EXPECT_EQ(seen.json["signature"], "你好");
    EXPECT_EQ(seen.json["showcase"]["cards"][0]["key"], "bag:c1");
    EXPECT_TRUE(seen.json["showcase"]["cards"][1].is_null());
    EXPECT_EQ(seen.json["showcase"]["books"][0]["name"], "日常");
    EXPECT_EQ(seen.json["relation"]["status"], "none");
    // These fields serve only editing, so the view of another player must leave them out
    // altogether, not send them empty.
    for (const char* hidden : {"choices", "space_revision", "media_revision"}) EXPECT_FALSE(seen.json.contains(hidden)) << hidden;
    // A typed code may carry blanks and lower case; an unknown one is refused.
    std::string typed = mine["code"].get<std::string>();
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(profile(visitor, "view", "  " + typed + " ").status, 200);
    HttpResult unknown = profile(visitor, "view", "ZZZZZZZZ");
    EXPECT_EQ(unknown.json["code"], "P0001");

    // The shown card leaves the bag: the slot shows empty, the saved key stays for the owner.
    ASSERT_EQ(owner.act("sell", {{"id", "c1"}}).status, 200);
    EXPECT_TRUE(own(owner)["showcase"]["cards"][0].is_null());
}

TEST_F(Space, NobodyChangesAnotherPlayersSpace)
{
    const std::string code = own(owner)["code"];
    for (const char* action : {"save", "clear"}) {
        // Revision 0 is the owner's current one, so the refusal cannot come from a stale number.
        // The draft and the kind are valid too, which leaves the foreign code as the reason for
        // the 403.
        HttpResult r = profile(visitor, action, code, action == std::string("save") ? draft("x").dump() : "avatar", 0);
        EXPECT_EQ(r.status, 403) << action << " " << r.body;
    }
    EXPECT_EQ(own(owner)["space_revision"], 0);
    EXPECT_EQ(own(owner)["media_revision"], 0);
}

// ------------------------------------------------------------------------------------- drafts

TEST_F(Space, TheDraftIsCheckedAndAStaleRevisionChangesNothing)
{
    // One c1 and one c2 make "bag:c1" and "bag:c2" valid keys, while c4 stays unheld and set s1
    // unfiled for the cases below.
    give(owner, {{"c1", 1}, {"c2", 1}});
    const std::string forty(40 * 3, 'a');
    std::string forty_cjk;
    // Each of these characters takes 3 bytes in UTF-8, so the accepted signature is 120 bytes
    // long. A limit counted in bytes would refuse it.
    for (int i = 0; i < 40; ++i) forty_cjk += "梦";
    // An empty code marks a draft that must be accepted. An empty message means that only the code
    // is compared. Wrong content answers P0001 with a text for the player, while a draft of the
    // wrong shape answers 22P02.
    struct Case {
        const char* what;
        Json draft;
        const char* code;
        const char* message;
    } cases[] = {
        {"forty characters", draft(forty_cjk), "", ""},
        {"forty-one characters", draft(forty_cjk + "梦"), "P0001", "签名最多 40 个字。"},
        {"a line break", draft("一\n二"), "P0001", "签名只能写一行。"},
        {"a card not held", draft("", {"bag:c4", nullptr, nullptr}), "P0001", "展台上有已不在收藏中的物品，请刷新后重新选择。"},
        {"one card in two slots", draft("", {"bag:c1", nullptr, "bag:c1"}), "P0001", "同一件收藏只能陈列在一个展位。"},
        {"a book not filed", draft("", {nullptr, nullptr, nullptr}, {"normal:s1", nullptr, nullptr}), "P0001",
         "展台上有已不在收藏中的物品，请刷新后重新选择。"},
        {"two slots only", Json{{"signature", ""}, {"cards", {nullptr, nullptr}}, {"books", {nullptr, nullptr, nullptr}}}, "22P02", ""},
        {"a number for a key", draft("", {1, nullptr, nullptr}), "22P02", ""},
        {"no signature", Json{{"cards", {nullptr, nullptr, nullptr}}, {"books", {nullptr, nullptr, nullptr}}}, "22P02", ""},
    };
    // This follows the revision the server should hold. The first case is accepted and moves it
    // from 0 to 1; the other cases are sent at 1 and must leave it there.
    std::int64_t revision = 0;
    for (const Case& c : cases) {
        HttpResult r = save(owner, c.draft, revision);
        if (std::string(c.code).empty()) {
            EXPECT_EQ(r.status, 200) << c.what << " " << r.body;
            ++revision;
        } else {
            EXPECT_EQ(r.json.value("code", ""), c.code) << c.what << " " << r.body;
            if (*c.message) EXPECT_EQ(r.json.value("message", ""), c.message) << c.what;
        }
        // Reading the space again after each case shows that a refused draft did not use up a
        // revision.
        EXPECT_EQ(own(owner)["space_revision"], revision) << c.what;
    }
    EXPECT_EQ(profile(owner, "save", "", "not json", revision).json["code"], "22P02");
    // Two different cards fill two slots; a save at an older revision is stale.
    ASSERT_EQ(save(owner, draft("新", {"bag:c1", "bag:c2", nullptr}), revision).status, 200);
    HttpResult stale = save(owner, draft("旧"), revision);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json["code"], "40001");
    // The newer signature is still there, so the stale save was refused before it wrote anything.
    EXPECT_EQ(own(owner)["signature"], "新");
}

// ----------------------------------------------------------------------------------- pictures

TEST_F(Space, APictureIsCheckedStoredByDigestServedAndShownAtTheNextRevision)
{
    // These are the two accepted sizes: 512×512 for an avatar and 1920×640 for a background.
    const std::string avatar = jpeg(512, 512), cover = jpeg(1920, 640);
    HttpResult up = upload(owner, "avatar", base64(avatar));
    ASSERT_EQ(up.status, 200) << up.body;
    Json mine = own(owner);
    EXPECT_EQ(mine["media_revision"], 1);
    const std::string url = mine["avatar_url"];
    // The address holds the SHA-256 of the bytes as uploaded. If the server encoded the picture
    // again before storing it, both this and the comparison of the served body would fail.
    EXPECT_EQ(url, server.base_url() + "/storage/v1/object/public/profile-media/" + crypto::sha256_hex(avatar) + ".jpg");
    // The leaderboard has to show the same picture address as the space does.
    EXPECT_EQ(owner.http.rpc("vaq_leaderboard", {{"p_kind", "coins"}}).json["mine"]["avatar_url"], url);
    HttpResult served = owner.http.get(url);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, avatar);
    EXPECT_EQ(served.headers["content-type"], "image/jpeg");
    ASSERT_EQ(upload(owner, "background", base64(cover)).status, 200);
    EXPECT_EQ(profile(visitor, "view", mine["code"]).json["background_url"], own(owner)["background_url"]);

    // A new picture is a new address; the old one is still served.
    ASSERT_EQ(upload(owner, "avatar", base64(jpeg(512, 512, 1000))).status, 200);
    EXPECT_NE(own(owner)["avatar_url"], url);
    EXPECT_EQ(owner.http.get(url).status, 200);

    // Clearing only stops showing it: the stored picture stays.
    const std::int64_t revision = own(owner)["media_revision"];
    EXPECT_EQ(profile(owner, "clear", "", "avatar", revision - 1).json["code"], "40001");
    HttpResult cleared = profile(owner, "clear", "", "avatar", revision);
    ASSERT_EQ(cleared.status, 200) << cleared.body;
    EXPECT_EQ(cleared.json["avatar_url"], "");
    EXPECT_EQ(cleared.json["media_revision"], revision + 1);
    // Clearing one kind leaves the other alone, even though both share the media revision.
    EXPECT_NE(cleared.json["background_url"], "");
    EXPECT_EQ(owner.http.get(url).status, 200);
    // The three names are a path that leaves the folder, a name too short for a digest, and a name
    // of the right form under which no picture was stored. All of them must answer the same 404.
    for (const char* name : {"../settings.json", "abc.jpg", "0000000000000000000000000000000000000000000000000000000000000000.jpg"})
        EXPECT_EQ(owner.http.get(server.base_url() + "/storage/v1/object/public/profile-media/" + name).status, 404) << name;
}

TEST_F(Space, AnythingButAWholeJpegOfTheKindsSizeIsRefusedAndChangesNothing)
{
    const std::size_t limit = 2 * 1024 * 1024;
    // The unpadded picture is the yardstick: padding it by limit minus its own size gives a file
    // of exactly `limit` bytes, and one more byte of padding goes over. The bound itself is still
    // accepted.
    const std::string whole = jpeg(512, 512);
    // This upload also raises the media revision to 1, which the cases below count on.
    EXPECT_EQ(upload(owner, "avatar", base64(jpeg(512, 512, limit - whole.size()))).status, 200) << "exactly 2 MiB";
    struct Case {
        const char* what;
        std::string kind, image;
    } cases[] = {
        {"PNG bytes", "avatar", kPngBase64},
        {"513×512", "avatar", base64(jpeg(513, 512))},
        {"a cover's size for an avatar", "avatar", base64(jpeg(1920, 640))},
        {"an avatar's size for a cover", "background", base64(jpeg(512, 512))},
        {"over 2 MiB", "avatar", base64(jpeg(512, 512, limit + 1 - whole.size()))},
        {"cut short", "avatar", base64(whole.substr(0, whole.size() / 2))},
        {"not Base64", "avatar", "****" + base64(whole).substr(4)},
        {"URL-safe Base64", "avatar", [&] {
             // Only the two characters that differ between the alphabets are swapped; length and
             // padding stay, so the alphabet is the sole reason for refusal.
             std::string b = base64(whole);
             for (char& c : b) c = c == '+' ? '-' : c == '/' ? '_' : c;
             return b;
         }()},
        {"empty", "avatar", ""},
        {"an unknown kind", "banner", base64(whole)},
    };
    for (const Case& c : cases) {
        // Revision 1 is the current one, so each refusal is about the picture or its kind and not
        // about being out of step.
        HttpResult r = upload(owner, c.kind, c.image, 1);
        expect_code(r, 400, "profile_image_invalid");
        EXPECT_EQ(own(owner)["media_revision"], 1) << c.what;
    }
    // The picture and the number are fine, but the revision is sent as text. It must be refused,
    // not converted.
    HttpResult mistyped = owner.http.post("/functions/v1/vaq-profile-upload", {{"kind", "avatar"}, {"revision", "1"}, {"image", base64(whole)}});
    expect_code(mistyped, 400, "profile_image_invalid");
    // A good picture at an old revision gets a code of its own, which lets the client tell "sync
    // first" from "choose another picture".
    expect_code(upload(owner, "avatar", base64(whole), 0), 409, "profile_sync_required");
}

TEST_F(Space, AStorageFailureKeepsTheOldPicture)
{
    // There has to be a shown picture before the failure, otherwise there would be nothing to
    // keep.
    ASSERT_EQ(upload(owner, "avatar", base64(jpeg(512, 512))).status, 200);
    const Json before = own(owner);
    // The pictures' folder turns into a file: nothing can be stored there any more.
    const std::filesystem::path folder = std::filesystem::path(server.settings().files_root()) / "profile-media";
    // The folder is moved away and not deleted, then a plain file takes its name. Opening or
    // creating anything below that path now fails, whatever the rights of the user running the
    // tests.
    std::filesystem::rename(folder, folder.string() + ".moved");
    std::ofstream(folder) << "not a folder";
    // The padding gives this picture another digest than the stored one, so the server has a new
    // file to write and cannot answer from what it already has.
    expect_code(upload(owner, "avatar", base64(jpeg(512, 512, 500))), 502, "profile_upload_failed");
    const Json after = own(owner);
    // The unchanged address and revision together show that the row is not updated when the file
    // could not be stored.
    EXPECT_EQ(after["avatar_url"], before["avatar_url"]);
    EXPECT_EQ(after["media_revision"], before["media_revision"]);
}

// -------------------------------------------------------------------------------------- races

TEST_F(Space, SixteenChangesAtOneRevisionApplyOnce)
{
    std::vector<std::unique_ptr<HttpClient>> clients;
    // Each thread gets its own copy of the owner's client, so the requests run side by side
    // without sharing a connection object.
    for (int i = 0; i < 16; ++i) clients.push_back(std::make_unique<HttpClient>(owner.http));
    const std::string image = base64(jpeg(512, 512));
    // The counters are atomic because all threads raise them. A reply that is neither a success
    // nor the expected conflict is counted nowhere and shows up as a wrong sum.
    std::atomic<int> uploaded{0}, saved{0}, stale{0}, out_of_sync{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            HttpClient& c = *clients[static_cast<std::size_t>(i)];
            // All uploads name revision 0, so whichever is applied first makes the other fifteen
            // stale.
            HttpResult u = c.post("/functions/v1/vaq-profile-upload", {{"kind", "avatar"}, {"revision", 0}, {"image", image}});
            if (u.status == 200) ++uploaded;
            else if (u.json.value("code", "") == "profile_sync_required") ++out_of_sync;
            // The save also names revision 0, even in the thread whose upload won. That works
            // because pictures and the space text count their revisions separately.
            HttpResult s = c.rpc("vaq_profile", {{"p_action", "save"}, {"p_kind", draft("第" + std::to_string(i)).dump()}, {"p_expected", 0}});
            if (s.status == 200) ++saved;
            else if (s.json.value("code", "") == "40001") ++stale;
        });
    // The counters are compared only after every thread has ended.
    for (auto& t : threads) t.join();
    // One success and fifteen conflicts add up to all sixteen requests, so none was lost to
    // another error, such as a busy database.
    EXPECT_EQ(uploaded, 1);
    EXPECT_EQ(out_of_sync, 15);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(stale, 15);
    // The stored revisions confirm the replies: each counter moved by exactly one.
    const Json mine = own(owner);
    EXPECT_EQ(mine["media_revision"], 1);
    EXPECT_EQ(mine["space_revision"], 1);
}

}  // namespace
}  // namespace vaq::server::testing
