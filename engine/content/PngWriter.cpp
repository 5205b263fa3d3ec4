/*
 * Turns bottom-up RGBA rows into PNG bytes with libpng and can put them in a file. WriteFile calls
 * the texture form of Encode, which calls the raw form; that one lines up top-down row pointers
 * and hands them to EncodeRows. A Sink carries the output vector and the error text through
 * libpng's C callbacks. Files are touched only after encoding has succeeded.
 */
#include "engine/content/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

struct Sink {
    std::vector<uint8_t>* out;
    char message[256];
};

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// The vector needs no flushing, but libpng must still be given a function: with a null one it
// installs its default, which treats the io pointer as a FILE*.
void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp msg) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    // The text is copied into the sink before the jump, because the jump abandons the frames that
    // produced it. Longer messages are cut to 255 characters.
    std::snprintf(sink->message, sizeof sink->message, "%s", msg ? msg : "png error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
bool EncodeRows(int width, int height, png_bytep* rows, bool withAlpha, Sink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    if (!png) {
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    // OnError lands here for any libpng failure in the calls below. png and info are not changed
    // after this point, so their values are still defined after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, OnWrite, OnFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PngWriter::Encode(int width, int height, const uint8_t* rgba, bool withAlpha, std::vector<uint8_t>& out,
                       std::string& error) {
    out.clear();
    if (width <= 0 || height <= 0 || !rgba) {
        error = "empty image";
        return false;
    }
    const size_t channels = withAlpha ? 4 : 3;
    // RGBA rows are handed over as they are; only RGB needs a packed copy.
    std::vector<uint8_t> packed(withAlpha ? 0 : size_t(width) * size_t(height) * channels);
    // Pointers into rgba or packed, so neither buffer may move or be freed before EncodeRows
    // returns. The cast below is only for libpng's non-const row type.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // PNG stores the top row first; ours is the last.
        const uint8_t* src = rgba + size_t(height - 1 - y) * size_t(width) * 4;
        if (withAlpha) {
            rows[size_t(y)] = const_cast<png_bytep>(src);
            continue;
        }
        // With width 2 and no alpha, output row 1 starts at byte 6, and its pixel 1 copies source
        // bytes 4 to 6 into row bytes 3 to 5.
        uint8_t* dst = packed.data() + size_t(y) * size_t(width) * channels;
        for (int x = 0; x < width; ++x)
            for (size_t c = 0; c < channels; ++c) dst[size_t(x) * channels + c] = src[size_t(x) * 4 + c];
        rows[size_t(y)] = dst;
    }
    // Most pictures compress well below this; it saves the doublings of a growing buffer.
    out.reserve(size_t(width) * size_t(height) + 1024);
    Sink sink{&out, {0}};
    if (!EncodeRows(width, height, rows.data(), withAlpha, sink)) {
        error = sink.message;
        out.clear();
        return false;
    }
    return true;
}

bool PngWriter::Encode(const Texture2D& texture, std::vector<uint8_t>& out, std::string& error) {
    // Encode steps through the source by 4 bytes a pixel in either case, so rawData() must be laid
    // out that way even for RGB24.
    return Encode(texture.width(), texture.height(), texture.rawData().data(),
                  texture.format() != TextureFormat::RGB24, out, error);
}

bool PngWriter::WriteFile(const std::string& path, const Texture2D& texture, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!Encode(texture, bytes, error)) return false;
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    // An error here is not looked at: if the folder is missing, opening the temporary file fails
    // and reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Same folder as the target, so the rename does not have to cross file systems.
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing writes out what is still buffered, so the stream is tested only afterwards; a
        // full disk may show up no earlier.
        f.close();
        if (!f) {
            fs::remove(temp, ec);
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodeToPNG(const Texture2D& texture) {
    std::vector<uint8_t> out;
    std::string error;
    PngWriter::Encode(texture, out, error);
    return out;
}

}  // namespace engine
