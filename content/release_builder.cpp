/*
 * Turns the loaded data set into a publishable release. Each card's artwork address is swapped for
 * a file name built from the picture's hash, the configuration is gathered into one record, and
 * the version is taken from a hash of that record. build_release reads pictures but writes
 * nothing; publish_release calls it first and touches the output folder only after it succeeds.
 * Errors travel as texts: the first failure ends the work, and an empty text means success.
 */
#include "content/release_builder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "content/files.h"
#include "model/foil_patterns.h"
#include "content/resources.h"
#include "content/sha256.h"

namespace vaq::content {

namespace fs = std::filesystem;

namespace {

const std::set<std::string> PICTURE_EXTENSIONS = {"png", "jpg", "jpeg", "webp"};
constexpr std::size_t MAX_PICTURE_BYTES = 8 * 1024 * 1024;
// Checked for PNG only; the other formats are held to the byte limit alone.
constexpr std::uint32_t MAX_PICTURE_SIDE = 4096;
constexpr std::size_t MAX_FILES = 5000;

// Width and height from a PNG's header; nothing for another format or a damaged header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(const std::string& bytes) {
  static const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";
  // The 24 bytes cover the signature (8), the chunk length (4), the chunk type (4), the width (4)
  // and the height (4), so the reads at 16 and 20 stay in range.
  if (bytes.size() < 24 || bytes.compare(0, 8, SIGNATURE) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // Reads a big-endian word: 00 00 02 80 gives 640. The step through uint8_t matters where char is
  // signed, since a byte of 0x80 or more would otherwise spread its sign into the upper bits.
  auto word = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  return std::make_pair(word(16), word(20));
}

std::string extension_of(const fs::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Addresses and files are counted separately: two addresses with the same bytes and extension get
// two entries in name_of but share one in files and entries.
struct ArtIndex {
  std::map<std::string, std::string> name_of;  // packaged address -> "<sha>.<ext>"
  Json entries = Json::array();
  std::vector<ReleaseFile> files;
};

std::string add_picture(const fs::path& root, const std::string& address, ArtIndex& index) {
  // An address seen before has already passed the checks, so its picture is not read and hashed
  // again.
  if (index.name_of.count(address)) return "";
  const fs::path path = resolve_resource(root, address);
  const std::string ext = extension_of(path);
  // An empty path is how resolve_resource refuses an address, for example one with a ".." part.
  if (path.empty() || !PICTURE_EXTENSIONS.count(ext)) return "卡面图片地址无效：" + address;
  auto bytes = read_file(path);
  if (!bytes || bytes->empty()) return "卡面图片不存在：" + path.string();
  if (bytes->size() > MAX_PICTURE_BYTES) return "卡面图片超过 8 MiB：" + path.string();
  if (ext == "png") {
    auto size = png_size(*bytes);
    if (!size) return "卡面图片无法读取：" + path.string();
    if (size->first > MAX_PICTURE_SIDE || size->second > MAX_PICTURE_SIDE)
      return "卡面图片超过 4096 像素：" + path.string();
  }
  const std::string sha = sha256_hex(*bytes);
  // The extension is already in lower case, so equal bytes stored as a.PNG and b.png get the same
  // name.
  const std::string name = sha + "." + ext;
  index.name_of[address] = name;
  if (std::none_of(index.files.begin(), index.files.end(), [&](const ReleaseFile& f) { return f.name == name; })) {
    index.files.push_back({name, path});
    index.entries.push_back({{"name", name}, {"sha256", sha}, {"size", bytes->size()}});
  }
  return "";
}

}  // namespace

std::string build_release(const DataSet& data, const fs::path& resource_dir, Release& out) {
  if (!data.catalog || !data.catalog->is_object() || !data.economy || !data.economy->is_object() ||
      !data.station || !data.station->is_object() || !data.workshop || !data.workshop->is_object() ||
      !data.foil_patterns || !data.foil_patterns->is_array())
    return "无法读取游戏配置。";
  // Works on a copy, because the expansion and the new artwork addresses change the catalog while
  // the caller's data are const.
  Json catalog = *data.catalog;
  // Must come before the loop over the cards, so that any card it adds also gets its artwork
  // address rewritten.
  model::FoilPatterns::from_json(*data.foil_patterns).expand(catalog);
  if (!catalog.contains("cards") || !catalog["cards"].is_array()) return "卡牌与配方必须是列表。";
  ArtIndex art;
  for (Json& card : catalog["cards"]) {
    const std::string address = text_or(card, "artwork", "");
    if (auto error = add_picture(resource_dir, address, art); !error.empty()) return error;
    card["artwork"] = std::string(CARD_ART_TEMPLATE) + "/" + art.name_of[address];
  }
  // Counts distinct pictures, not cards.
  if (art.files.size() > MAX_FILES) return "卡面图片超过 5000 个。";
  Json published = Json::object();
  // Catalog keys outside this list are not published, and a listed key that is absent is left out
  // rather than written as null.
  for (const char* key : {"cards", "recipes", "sets", "buy_prices", "collection_cards", "gacha_pool"}) {
    if (catalog.contains(key)) published[key] = catalog[key];
  }
  Json economy = *data.economy;
  economy["workshop"] = *data.workshop;
  // Where the economy has these keys too, the catalog's values replace them.
  for (const char* key : {"buy_prices", "collection_cards"}) {
    if (catalog.contains(key)) economy[key] = catalog[key];
  }
  Json content = {{"catalog", published}, {"economy", economy}, {"station_config", *data.station},
                  {"foil_patterns", *data.foil_patterns}, {"files", art.entries}};
  // Hashed before the version and release id join the record, so the value does not depend on
  // itself. The file entries hold each picture's digest, so a changed picture changes the version
  // even when the data stay the same.
  const std::string version = sha256_hex(content.dump()).substr(0, 16);
  out.record = {{"content_version", version}, {"release_id", "content-" + version}};
  for (auto& [key, value] : content.items()) out.record[key] = value;
  out.files = std::move(art.files);
  return "";
}

std::string publish_release(const DataSet& data, const fs::path& resource_dir, const fs::path& out_dir) {
  Release release;
  if (auto error = build_release(data, resource_dir, release); !error.empty()) return error;
  const fs::path files_dir = out_dir / "files";
  std::error_code ec;
  fs::create_directories(files_dir, ec);
  if (ec) return "无法创建发布目录：" + files_dir.string();
  std::set<std::string> listed;
  for (const ReleaseFile& file : release.files) {
    listed.insert(file.name);
    auto bytes = read_file(file.source);
    if (!bytes || !write_if_changed(files_dir / file.name, *bytes)) return "无法写入：" + file.name;
  }
  for (const auto& entry : fs::directory_iterator(files_dir, ec)) {
    if (!listed.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  }
  // Written after the pictures, so a picture that cannot be copied ends the call before the record
  // is replaced.
  if (!write_if_changed(out_dir / "release.json", pretty_text(release.record)))
    return "无法写入 release.json";
  return "";
}

}  // namespace vaq::content
