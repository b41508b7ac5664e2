/*
 * Turns encoded bytes into RGBA pictures and back through SDL_image. The decode entry points
 * funnel into decode_as, which checks size, format and header limits, then has load_typed produce
 * a surface and from_surface copy it into an Image. SVG takes its own path, because its size comes
 * from the caller and not from a header, but ends in the same copy. Encoding runs the other way:
 * wrap lends the pixels to SDL and StringSink gathers the encoder's output in a string.
 */
#include "engine/image/image_codec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/io/files.h"

namespace vaq::engine {
namespace {

using R = IoResult<Image>;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// An SVG probes as 0 × 0, so ImageLimits has nothing to test; this cap on the requested sides
// bounds the rendering instead.
constexpr int kMaxSvgSide = 8192;

void init_once() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP); });
}

// Returns the reason for refusal, or an empty string when the header is acceptable. The pixel
// count is a separate test because both sides can pass while the area does not: 8192 × 8192 is
// 67,108,864 pixels, over the default 32,000,000. The product is taken in 64 bits so that it
// cannot wrap.
std::string check_header(const ImageHeader& h, const ImageLimits& limits) {
  if (h.width <= 0 || h.height <= 0) return "unreadable image header";
  if (h.width > limits.max_width || h.height > limits.max_height) return "image too large";
  if (static_cast<std::int64_t>(h.width) * h.height > limits.max_pixels) return "image has too many pixels";
  return {};
}

// Takes ownership of raw and frees it on every path. Null is accepted and reported as a decode
// failure, so callers can hand over a loader's result unchecked.
R from_surface(SDL_Surface* raw) {
  if (!raw) return R::failure(std::string("decode failed: ") + IMG_GetError());
  SurfacePtr surface(raw, &SDL_FreeSurface);
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
  if (!rgba) return R::failure("pixel conversion failed");
  Image out(rgba->w, rgba->h);
  if (SDL_LockSurface(rgba.get()) != 0) return R::failure("pixel conversion failed");
  // Copied row by row because SDL may pad its rows: pitch can be larger than the stride of the
  // Image, which is exactly width × 4.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.data() + static_cast<std::size_t>(y) * out.stride(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(out.stride()));
  }
  SDL_UnlockSurface(rgba.get());
  return R::success(std::move(out));
}

// The stream reads the caller's bytes in place, so they must stay alive until it is closed. These
// loaders leave the stream open, hence the close here after success and failure alike. A format
// without a loader yields null.
SDL_Surface* load_typed(std::string_view bytes, ImageFormat format) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = nullptr;
  switch (format) {
    case ImageFormat::png: s = IMG_LoadPNG_RW(rw); break;
    case ImageFormat::jpeg: s = IMG_LoadJPG_RW(rw); break;
    case ImageFormat::webp: s = IMG_LoadWEBP_RW(rw); break;
    default: break;
  }
  SDL_RWclose(rw);
  return s;
}

// An SDL stream that appends whatever is written to a string.
struct StringSink {
  static SDL_RWops* open(std::string* target) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = target;
    // The captureless lambdas convert to the plain function pointers SDL expects, so the target
    // string has to travel in data1 and be fetched again by target_of.
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(target_of(c)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
      // Encoders only ask for the current position.
      return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(target_of(c)->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL counts in objects, not bytes: size * n bytes are appended but n is returned, and a
    // smaller number would be taken as a failed write.
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
      target_of(c)->append(static_cast<const char*>(p), size * n);
      return n;
    };
    // Frees only the stream. The string belongs to the encoding function, which still reads it
    // after the close.
    rw->close = [](SDL_RWops* c) -> int {
      SDL_FreeRW(c);
      return 0;
    };
    return rw;
  }
  static std::string* target_of(SDL_RWops* c) { return static_cast<std::string*>(c->hidden.unknown.data1); }
};

// Borrows the pixels without copying, so the image must outlive the surface. The const_cast is
// there because SDL takes a mutable pointer; the encoders only read through it.
SurfacePtr wrap(const Image& image) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.data()), image.width(),
                                                       image.height(), 32, image.stride(), SDL_PIXELFORMAT_RGBA32),
                    &SDL_FreeSurface);
}

}  // namespace

R ImageCodec::decode(std::string_view bytes, const ImageLimits& limits) {
  ImageFormat f = ImageProbe::sniff(bytes);
  if (f != ImageFormat::png && f != ImageFormat::jpeg && f != ImageFormat::webp)
    return R::failure("not a PNG, JPEG or WebP picture");
  return decode_as(bytes, f, limits);
}

R ImageCodec::decode_file(const std::string& path, const ImageLimits& limits) {
  auto bytes = Files::read(path, limits.max_bytes);
  if (!bytes.ok()) return R::failure(bytes.error);
  return decode(bytes.value, limits);
}

// The cheap checks come first, and the decoder runs only once the header's format equals the
// requested one and its size is within limits.
R ImageCodec::decode_as(std::string_view bytes, ImageFormat format, const ImageLimits& limits) {
  if (bytes.empty()) return R::failure("empty image");
  if (static_cast<std::int64_t>(bytes.size()) > limits.max_bytes) return R::failure("image file too large");
  ImageHeader h = ImageProbe::read_header(bytes);
  if (h.format != format || format == ImageFormat::svg || format == ImageFormat::unknown)
    return R::failure("not a picture of the expected format");
  if (auto why = check_header(h, limits); !why.empty()) return R::failure(why);
  init_once();
  R out = from_surface(load_typed(bytes, format));
  // The decoder must agree with the header we checked; anything else is refused.
  if (out.ok() && (out.value.width() != h.width || out.value.height() != h.height))
    return R::failure("image size differs from its header");
  return out;
}

R ImageCodec::render_svg(std::string_view svg, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSvgSide || height > kMaxSvgSide) return R::failure("bad SVG size");
  if (ImageProbe::sniff(svg) != ImageFormat::svg) return R::failure("not an SVG document");
  init_once();
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return R::failure("cannot read SVG");
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return from_surface(s);
}

IoResult<std::string> ImageCodec::encode_jpeg(const Image& image, double quality) {
  using S = IoResult<std::string>;
  if (image.empty()) return S::failure("empty image");
  init_once();
  auto surface = wrap(image);
  if (!surface) return S::failure("cannot wrap pixels");
  std::string out;
  // Maps 0 to 1 onto the encoder's 0 to 100: 0.88 becomes 88, and 1.7 is clamped to 100. Rounding
  // matters because a product just below a whole number would otherwise be cut down by one.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
  // The argument 1 makes SDL_image close the stream, which is what releases it; closing it again
  // here would free it twice.
  if (IMG_SaveJPG_RW(surface.get(), StringSink::open(&out), 1, q) != 0 || out.empty())
    return S::failure(std::string("JPEG encoding failed: ") + IMG_GetError());
  return S::success(std::move(out));
}

IoResult<std::string> ImageCodec::encode_png(const Image& image) {
  using S = IoResult<std::string>;
  if (image.empty()) return S::failure("empty image");
  init_once();
  auto surface = wrap(image);
  if (!surface) return S::failure("cannot wrap pixels");
  std::string out;
  if (IMG_SavePNG_RW(surface.get(), StringSink::open(&out), 1) != 0 || out.empty())
    return S::failure(std::string("PNG encoding failed: ") + IMG_GetError());
  return S::success(std::move(out));
}

}  // namespace vaq::engine
