/*
 * Turns a picture's source into a file under the packaged root, decodes it and hands the texture
 * to listeners. request_art() passes non-remote addresses to packaged_picture(), which relies on
 * packaged_path() to reject unsuitable names and keeps decoded textures in a cache.
 */
#include "ui/kit/card_art.h"

#include <filesystem>

#include "engine/image/image_codec.h"
#include "model/resource_root.h"

namespace vaq::ui {

using vaq::engine::TextureRef;

std::string packaged_path(std::string_view source) {
  if (source.empty()) return {};
  if (source.starts_with("https://") || source.starts_with("http://")) return {};
  std::string_view rel = source;
  if (rel.starts_with("res://")) rel.remove_prefix(6);
  // Packaged names stay inside the packaged root.
  const std::filesystem::path p{std::string(rel)};
  if (p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == "..") return {};
  return vaq::model::resource_path(vaq::model::packaged_resource_root(), std::string(rel));
}

TextureRef packaged_picture(const std::string& source) {
  static std::map<std::string, TextureRef> cache;
  const std::string path = packaged_path(source);
  if (path.empty()) return nullptr;
  if (const auto it = cache.find(path); it != cache.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  auto decoded = vaq::engine::ImageCodec::decode_file(path);
  if (!decoded.ok()) return nullptr;
  const auto& image = decoded.value;
  TextureRef texture = vaq::engine::Texture::from_pixels(
      vaq::engine::RgbaPixels(image.width(), image.height(), image.data()));
  texture->set_mipmaps(true);
  cache.emplace(path, texture);
  return texture;
}

void card_art::request_art(const std::string& url) {
  if (is_remote(url)) return;
  if (TextureRef picture = packaged_picture(url)) loaded.emit(url, picture);
}

bool card_art::is_remote(std::string_view url) const { return url.starts_with("https://"); }

}  // namespace vaq::ui
