// Build-time converter: reads a PSF1 console font (gzip-compressed, 256 glyphs of 8 x 16 in
// code page 437 order, as Debian's console-data ships default8x16.psf.gz) and writes a C++
// source file holding the 4,096 glyph bytes as a constant table.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontgen FONT.psf.gz OUT.cpp\n");
    return 2;
  }
  gzFile in = gzopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "fontgen: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> data(4 + 4096);
  const int got = gzread(in, data.data(), static_cast<unsigned>(data.size()));
  gzclose(in);
  // PSF1 header: magic 36h 04h, mode, bytes per glyph.
  if (got != static_cast<int>(data.size()) || data[0] != 0x36 || data[1] != 0x04 || data[3] != 16) {
    std::fprintf(stderr, "fontgen: %s is not a PSF1 font of 8 x 16 glyphs\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated at build time from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/font8x16.h\"\n\nnamespace jub {\n\n"
      << "const std::array<std::uint8_t, 4096> kFont8x16 = {\n";
  for (int i = 0; i < 4096; ++i) {
    out << static_cast<int>(data[4 + i]) << (i % 16 == 15 ? ",\n" : ",");
  }
  out << "};\n\n}  // namespace jub\n";
  return out ? 0 : 1;
}
