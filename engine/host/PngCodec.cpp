/*
 * Turns PNG bytes held in memory into pixels and back, with libpng doing the format work through
 * callbacks instead of a file. Both directions share one error path: Fail jumps back to the setjmp
 * point of the running function, which frees the libpng structs and reports a fixed reason. A
 * decoded picture has 4 channels whatever the source held, so it can go straight into EncodePng.
 */
#include "engine/host/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

struct ReadCursor {
    std::string_view bytes;
    size_t at = 0;
};

void ReadFromCursor(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // The cursor never passes the end of bytes, so the subtraction cannot wrap, and a huge length
    // cannot overflow a sum. With 10 bytes and at = 8, a request for 4 finds 2 left and ends in
    // Fail.
    if (cursor->bytes.size() - cursor->at < length) png_error(png, "truncated");
    std::memcpy(out, cursor->bytes.data() + cursor->at, length);
    cursor->at += length;
}

// libpng reports through longjmp; keep its warnings quiet (they are not the caller's business).
void Quiet(png_structp, png_const_charp) {}
// libpng requires that its error handler never returns, hence the jump; the message itself is
// dropped.
void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

}  // namespace

std::optional<Picture> DecodePng(std::string_view bytes, int maxSide, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<Picture> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // png_sig_cmp reads 8 bytes, so the length is tested first. The cursor still starts at 0
    // because libpng reads the signature again itself.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return refuse("not a picture");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        return refuse("libpng could not start");
    }
    // Everything the jump may skip lives outside the protected block.
    ReadCursor cursor{bytes, 0};
    Picture picture;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return refuse("damaged picture");
    }
    png_set_read_fn(png, &cursor, ReadFromCursor);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
        height > static_cast<png_uint_32>(maxSide)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return refuse("picture too large");
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Recomputes the row size after the conversions above, which the check below relies on: 100
    // pixels must give 400 bytes, the spacing of the row pointers.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected layout");
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = 4;
    picture.pixels.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    // libpng writes through these pointers, so pixels must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so damage there refuses a picture whose rows were
    // already filled.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

std::string EncodePng(const Picture& picture, std::string* why) {
    // The exact size match keeps the row pointers below inside pixels: a 2 by 2 RGB picture must
    // hold 12 bytes. An empty string signals failure.
    if (picture.width <= 0 || picture.height <= 0 || (picture.channels != 3 && picture.channels != 4) ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * picture.channels) {
        if (why) *why = "not a whole picture";
        return {};
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        if (why) *why = "libpng could not start";
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (why) *why = "libpng failed while encoding";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 8, picture.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(picture.width) * picture.channels;
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + stride * static_cast<size_t>(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace engine
