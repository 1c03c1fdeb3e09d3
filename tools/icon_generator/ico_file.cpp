#include "ico_file.h"

#include <png.h>

namespace {

// Entries this large or larger are stored as PNG.
constexpr int kPngFromSize = 256;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BITMAPINFOHEADER whose height counts the colour rows and the mask rows,
// then BGRA rows bottom up, then the AND mask (1 = screen shows through) in
// rows of whole 32-bit words, also bottom up. Windows blends with the alpha;
// the mask is for displays without it.
std::vector<std::uint8_t> EncodeBmpEntry(const Rgba8Image& image) {
    const int n = image.size;
    const std::uint32_t maskRowBytes = static_cast<std::uint32_t>((n + 31) / 32 * 4);
    const std::uint32_t colourBytes = static_cast<std::uint32_t>(n) * n * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(n));
    Put32(out, static_cast<std::uint32_t>(2 * n));
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, colourBytes + maskRowBytes * static_cast<std::uint32_t>(n));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette: unused
    for (int row = n - 1; row >= 0; --row) {
        for (int col = 0; col < n; ++col) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(row) * n + col) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        std::vector<std::uint8_t> mask(maskRowBytes, 0);
        for (int col = 0; col < n; ++col) {
            if (image.rgba[(static_cast<std::size_t>(row) * n + col) * 4 + 3] < 128) {
                mask[col / 8] |= static_cast<std::uint8_t>(0x80 >> (col % 8));
            }
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> EncodePngEntry(const Rgba8Image& image) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.size),
                 static_cast<png_uint_32>(image.size), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image.size; ++row) {
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(row) * image.size * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIcoFile(const std::vector<Rgba8Image>& images) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (const Rgba8Image& image : images) {
        entries.push_back(image.size >= kPngFromSize ? EncodePngEntry(image)
                                                     : EncodeBmpEntry(image));
        if (entries.back().empty()) return {};
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A byte per dimension: 0 stands for 256.
        const auto side = static_cast<std::uint8_t>(images[i].size >= 256 ? 0 : images[i].size);
        out.insert(out.end(), {side, side, 0, 0});  // no palette, reserved
        Put16(out, 1);                              // planes
        Put16(out, 32);                             // bits per pixel
        Put32(out, static_cast<std::uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}
