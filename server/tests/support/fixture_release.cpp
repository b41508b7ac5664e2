#include "server/tests/support/fixture_release.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "model/foil_patterns.h"
#include "server/core/crypto.h"
#include "server/core/json.h"

namespace vaq::server::testing {
namespace fs = std::filesystem;

namespace {
Json read_json(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    Json j = Json::parse(s.str(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("fixture unreadable: " + p.string());
    return j;
}

void write(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}
}  // namespace

std::string write_fixture_release(const std::string& dir, const std::string& salt,
                                  const std::function<void(Json& body)>& tweak)
{
    fs::path data = fs::path(VAQ_SOURCE_DIR) / "model/tests/fixtures/data";
    Json catalog = read_json(data / "catalog.json");
    Json economy = read_json(data / "economy.json");
    Json station = read_json(data / "station.json");
    Json patterns = read_json(data / "foil_patterns.json");
    economy["workshop"] = read_json(data / "workshop.json");
    economy["buy_prices"] = catalog["buy_prices"];
    economy["collection_cards"] = catalog["collection_cards"];
    // Draws the tests can count on: trips only find c3, and nothing turns foil by chance.
    economy["foil_chance_ppm"] = 0;
    catalog["gacha_pool"] = {{"c3", 1}};
    // A second recipe of c4's set, so a first craft of r1 has a bonus to give.
    catalog["recipes"].push_back({{"id", "r2"}, {"output", "c4"}, {"materials", {{"c1", 2}, {"c3", 1}}}});

    fs::create_directories(fs::path(dir) / "files");
    Json files = Json::array();
    for (Json& card : catalog["cards"]) {
        std::string bytes = "\x89PNG fixture art of " + card["id"].get<std::string>() + salt;
        std::string sha = crypto::sha256_hex(bytes);
        std::string name = sha + ".png";
        write(fs::path(dir) / "files" / name, bytes);
        files.push_back({{"name", name}, {"sha256", sha}, {"size", bytes.size()}});
        card["artwork"] = "{card_art}/" + name;
    }
    model::FoilPatterns::from_json(patterns).expand(catalog);
    Json body = {{"catalog", catalog}, {"economy", economy}, {"station_config", station},
                 {"foil_patterns", patterns}, {"files", files}};
    if (tweak) tweak(body);
    std::string version = crypto::sha256_hex(body.dump() + salt).substr(0, 16);
    Json release = {{"content_version", version}, {"release_id", "content-" + version}};
    for (auto& [k, v] : body.items()) release[k] = v;
    write(fs::path(dir) / "release.json", release.dump(1, '\t'));
    return dir;
}

}  // namespace vaq::server::testing
