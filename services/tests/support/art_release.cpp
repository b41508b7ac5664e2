/*
 * Builds a content release on disk from the model's fixture data and derives from it what a client
 * should receive. write_art_release joins the JSON tables, draws a picture for each card, and
 * writes release.json after the pictures it lists. The art_release it returns is the input of
 * bootstrap_reply and release_pictures, which turn it into the reply and into pairs of address and
 * bytes. Both build addresses from the same bucket path, so those in the reply match the pictures.
 */
#include "services/tests/support/art_release.h"

#include <filesystem>

#include "engine/image/image_codec.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "model/foil_patterns.h"

namespace vaq::services::testing {

using vaq::engine::Json;

namespace {

// Text that does not parse gives a null Json, not an error.
Json read_json(const std::string& path) {
  auto text = vaq::engine::Files::read(path);
  auto parsed = vaq::engine::parse_json(text.value);
  return parsed ? *parsed : Json();
}

}  // namespace

std::string fixture_data_root() { return std::string(VAQ_SOURCE_DIR) + "/model/tests/fixtures"; }

std::string tiny_png(const std::string& seed, int width, int height) {
  const std::string digest = vaq::engine::Crypto::sha256_hex(seed);
  // Byte i is the pair of hex digits at 2 * i: a digest starting a1b2c3 gives the colour 161, 178,
  // 195.
  const auto byte = [&](int i) { return static_cast<std::uint8_t>(std::stoi(digest.substr(i * 2, 2), nullptr, 16)); };
  vaq::engine::Image image(width, height, vaq::engine::Rgba{byte(0), byte(1), byte(2), 255});
  return vaq::engine::ImageCodec::encode_png(image).value;
}

art_release write_art_release(const std::string& dir, const std::string& salt,
                              const std::function<void(Json&)>& tweak) {
  const std::string data = fixture_data_root() + "/data/";
  Json catalog = read_json(data + "catalog.json");
  Json economy = read_json(data + "economy.json");
  const Json station = read_json(data + "station.json");
  const Json patterns = read_json(data + "foil_patterns.json");
  economy["workshop"] = read_json(data + "workshop.json");
  economy["buy_prices"] = catalog["buy_prices"];
  economy["collection_cards"] = catalog["collection_cards"];

  std::filesystem::create_directories(dir + "/files");
  Json files = Json::array();
  for (Json& card : catalog["cards"]) {
    const std::string bytes = tiny_png(card["id"].get<std::string>() + salt);
    const std::string sha = vaq::engine::Crypto::sha256_hex(bytes);
    // The name comes from the content, so a changed picture always gets a new address.
    const std::string name = sha + ".png";
    vaq::engine::Files::write(dir + "/files/" + name, bytes);
    files.push_back({{"name", name}, {"sha256", sha}, {"size", bytes.size()}});
    // The placeholder stays in release.json; bootstrap_reply puts the real address in.
    card["artwork"] = "{card_art}/" + name;
  }
  // Must come before body is built, because body takes a copy of the catalog.
  vaq::model::FoilPatterns::from_json(patterns).expand(catalog);
  Json body = {{"catalog", catalog}, {"economy", economy}, {"station_config", station},
               {"foil_patterns", patterns}, {"files", files}};
  if (tweak) tweak(body);
  // Computed after the tweak, so a changed member changes the version. The version cannot cover
  // itself and is therefore added afterwards.
  const std::string version = vaq::engine::Crypto::sha256_hex(body.dump() + salt).substr(0, 16);
  Json release = {{"content_version", version}, {"release_id", "content-" + version}};
  for (auto& [key, value] : body.items()) release[key] = value;
  vaq::engine::Files::write(dir + "/release.json", release.dump(1, '\t'));
  return {dir, version, release};
}

Json bootstrap_reply(const art_release& release, const std::string& public_url) {
  const std::string bucket = public_url + "/storage/v1/object/public/card-art";
  std::string text = release.body.dump();
  // Replacing in the dumped text reaches the placeholder in any member. The search resumes where
  // the address was inserted, so public_url must not contain the placeholder itself.
  for (std::size_t at = text.find("{card_art}"); at != std::string::npos; at = text.find("{card_art}", at))
    text.replace(at, std::string("{card_art}").size(), bucket);
  Json reply = Json::parse(text);
  Json files = Json::array();
  // Each entry trades its name for a full address; hash and size stay the same.
  for (const Json& file : reply["files"])
    files.push_back({{"url", bucket + "/" + file["name"].get<std::string>()}, {"sha256", file["sha256"]}, {"size", file["size"]}});
  reply["files"] = files;
  reply.erase("foil_patterns");
  return reply;
}

std::vector<std::pair<std::string, std::string>> release_pictures(const art_release& release,
                                                                   const std::string& public_url) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Json& file : release.body["files"]) {
    const std::string name = file["name"].get<std::string>();
    out.emplace_back(public_url + "/storage/v1/object/public/card-art/" + name,
                     vaq::engine::Files::read(release.dir + "/files/" + name).value);
  }
  return out;
}

}  // namespace vaq::services::testing
