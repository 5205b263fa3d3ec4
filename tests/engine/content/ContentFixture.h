/*
 * Builds the input that content tests need, so that no binary files have to be stored beside them.
 * Images are encoded in memory with libpng and libjpeg and returned as bytes, which a test passes
 * straight to a decoder, packs into a bundle or writes below a temporary folder. That folder lives
 * as long as its TempDir object and is removed with its contents.
 */
#pragma once
// Helpers for content tests: a temporary folder, tiny PNG/JPEG images, file I/O.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace content_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "krel-content-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so tmpl must be writable and
        // holds the real path only after the call.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // With an error_code, a failed removal is reported there and ignored, so the destructor
        // does not throw over a leftover folder.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

private:
    std::filesystem::path path_;
};

struct Rgba {
    uint8_t r, g, b, a;
};

// Pixels given top row first, as image files store them.
inline std::vector<uint8_t> MakePng(int w, int h, const std::function<Rgba(int x, int yFromTop)>& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = pixel(x, y);
            // Rows are packed without padding: at width 2, pixel (1, 1) starts at byte (1 * 2 + 1)
            // * 4 = 12.
            uint8_t* q = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            q[0] = p.r, q[1] = p.g, q[2] = p.b, q[3] = p.a;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed. The second writes into a
    // buffer of that size and sets size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

// JPEG has no alpha channel, so c.a is ignored.
inline std::vector<uint8_t> MakeSolidJpeg(int w, int h, Rgba c) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int x = 0; x < w; ++x) row[size_t(x) * 3] = c.r, row[size_t(x) * 3 + 1] = c.g, row[size_t(x) * 3 + 2] = c.b;
    while (cinfo.next_scanline < cinfo.image_height) {
        // One row buffer serves for the whole image, since its rows are all alike; the library
        // advances next_scanline.
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and memSize are final only after jpeg_finish_compress. The library allocated the buffer
    // but leaves freeing it to the caller, so the bytes are copied out first.
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // Creates missing parent folders, so tests can write nested paths directly.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    WriteFile(p, std::string(bytes.begin(), bytes.end()));
}

// Returns an empty string if the file cannot be opened, the same as for an empty file.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace content_test
