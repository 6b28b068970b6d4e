/*
 * Turns frames and byte-per-pixel images into PNG files, and PNG files back into frames. The three
 * writers differ only in how they lay out the bytes and the colour map: each fills a png_image and
 * hands it to writeImage, the one place that touches the disk and so the one that decides when a
 * target is replaced. writePalettedPng falls back on writePng when the frame holds too many
 * colours. Failures of the disk or of libpng leave as PngError with the path in the text.
 */
#include "formats/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/file_beside.h"

namespace jub {

namespace {
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes image from buffer (and colormap, for an indexed image) to path, through a file beside
// it that takes its place once complete. A full disk shows only when the buffered bytes go
// out: the flush and the close are checked too.
void writeImage(png_image& image, const void* buffer, const void* colormap, const std::filesystem::path& path) {
  // Declared before the stream, so that an exception closes the stream first and removes the
  // partial file after it.
  FileBeside beside(path);
  if (!beside.made()) throw PngError("cannot write " + path.string() + ": " + std::strerror(errno));
  File file(std::fopen(beside.path().c_str(), "wb"));
  if (!file) throw PngError("cannot write " + path.string());
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_write_to_stdio(&image, file.get(), 0, buffer, 0, colormap)) {
    throw PngError("cannot write " + path.string() + ": " + image.message);
  }
  const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  // release() hands the stream over, so FileCloser cannot close it a second time. The close stands
  // first in the condition because it must run even when the flush failed.
  if (std::fclose(file.release()) != 0 || !flushed) throw PngError("cannot write " + path.string() + ": " + std::strerror(errno));
  std::string problem;
  if (!beside.putInPlace(true, problem)) throw PngError(problem);
}

}  // namespace

void writePng(const Frame& frame, const std::filesystem::path& path) {
  png_image image{};
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;  // quicker filters and compression: a little larger
  std::vector<std::uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (std::uint32_t p : frame.pixels) {
    // The top byte of a pixel is dropped: 0xFF123456 becomes 12, 34, 56.
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  writeImage(image, rgb.data(), nullptr, path);
}

void writeIndexedPng(std::span<const std::uint8_t> pixels, int width, int height, std::span<const std::uint8_t, 768> palette,
                     const std::filesystem::path& path) {
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  std::array<std::uint8_t, 768> colours{};
  // The mask keeps each component in 0 to 63 before it is scaled, whatever the two high bits hold.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(scaleComponent(palette[i] & 0x3F));
  writeImage(image, pixels.data(), colours.data(), path);
}

void writePalettedPng(const Frame& frame, const std::filesystem::path& path) {
  std::vector<std::uint32_t> colours;  // in the order they first appear
  std::vector<std::uint8_t> indices;
  indices.reserve(frame.pixels.size());
  std::uint32_t last = 0;
  std::uint8_t lastIndex = 0;
  for (std::uint32_t p : frame.pixels) {
    // Runs of one colour skip the search. The test for empty is needed because last starts at 0,
    // which may be the first pixel's own value.
    if (colours.empty() || p != last) {
      const auto it = std::find(colours.begin(), colours.end(), p);
      // The 257th colour ends the attempt; nothing has been written yet, so writePng starts
      // afresh.
      if (it == colours.end() && colours.size() == 256) return writePng(frame, path);
      // Taken before push_back, which may invalidate it. For a new colour it is the end, so the
      // index is the old size: with three colours known, the fourth gets 3.
      lastIndex = static_cast<std::uint8_t>(it - colours.begin());
      if (it == colours.end()) colours.push_back(p);
      last = p;
    }
    indices.push_back(lastIndex);
  }
  std::vector<std::uint8_t> colormap;
  for (std::uint32_t c : colours) {
    colormap.push_back(static_cast<std::uint8_t>(c >> 16));
    colormap.push_back(static_cast<std::uint8_t>(c >> 8));
    colormap.push_back(static_cast<std::uint8_t>(c));
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  writeImage(image, indices.data(), colormap.data(), path);
}

Frame readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw PngError("cannot read " + path.string() + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format, which must be set first.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    throw PngError("cannot read " + path.string() + ": " + image.message);
  }
  Frame frame{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  frame.pixels.reserve(static_cast<std::size_t>(frame.width) * frame.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Bytes 12, 34, 56 become 0xFF123456: the top byte is set to FF in every pixel.
    frame.pixels.push_back(0xFF000000u | rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
  return frame;
}

}  // namespace jub
