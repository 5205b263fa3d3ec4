/*
 * Picks a decoder by the leading bytes of the data and turns the image into bottom-up RGBA. Both
 * paths read the header first and check the size against the limits before allocating pixels, so a
 * small input cannot claim a huge buffer. PNG goes through libpng's simplified API, JPEG through
 * libjpeg with errors routed back by longjmp. On failure the caller's image is left untouched and
 * the error text is set.
 */
#include "engine/content/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace engine {

namespace {

// The dimensions come from 32-bit header fields, so their 64-bit product cannot overflow.
bool CheckLimits(uint64_t w, uint64_t h, const ImageDecoder::Limits& limits, std::string& error) {
    if (w == 0 || h == 0) {
        error = "image has no pixels";
        return false;
    }
    if (w > uint64_t(limits.maxDimension) || h > uint64_t(limits.maxDimension) || w * h > limits.maxPixels) {
        error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the texture limits";
        return false;
    }
    return true;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Deflate expands at most about 1032 to 1: compressed data smaller than its declared rows allow cannot hold the
// image, so it is refused before its pixels are allocated.
bool PngDataCanHoldPixels(const uint8_t* data, size_t size, std::string& error) {
    // Skips the 8-byte signature. Each chunk then takes 12 bytes besides its body: length, type
    // and checksum. The loop condition also keeps size - pos - 12 from wrapping below zero.
    size_t pos = 8;
    uint64_t width = 0, height = 0, bits = 0, channels = 0, idat = 0;
    while (pos + 12 <= size) {
        const uint64_t length = BigEndian32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (length > size - pos - 12) break;  // truncated: what is there still counts
        const uint8_t* body = data + pos + 8;
        // The length test keeps the reads of the header fields inside the chunk's body.
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            bits = body[8];
            static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            channels = body[9] < 7 ? kChannels[body[9]] : 0;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += size_t(length) + 12;
    }
    if (width == 0 || height == 0 || channels == 0) return true;  // the decoder names what is wrong
    // One filter byte per row, then its pixels (interlaced images need a little more, never less).
    const uint64_t rowBytes = (width * channels * bits + 7) / 8;
    const uint64_t rawBytes = height * (1 + rowBytes);
    // For 1000x1000 RGBA at 8 bits, a row is 1 + 4000 bytes and the image 4001000, so 3875
    // compressed bytes are refused and 3876 pass. The extra 1024 gives small images some slack.
    if (rawBytes > idat * 1032 + 1024) {
        error = "corrupt PNG: " + std::to_string(idat) + " bytes of compressed data cannot hold a " +
                std::to_string(width) + "x" + std::to_string(height) + " image";
        return false;
    }
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, const ImageDecoder::Limits& limits, DecodedImage& out,
               std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("corrupt PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // The order matters: the limits bound width and height first, which keeps the products in
    // PngDataCanHoldPixels small.
    if (!CheckLimits(image.width, image.height, limits, error) || !PngDataCanHoldPixels(data, size, error)) {
        png_image_free(&image);
        return false;
    }
    // Must be set before the size and stride macros below, which work from the format. Whatever
    // the file stores, libpng converts it to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    DecodedImage img;
    img.width = int(image.width);
    img.height = int(image.height);
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    // A negative stride writes the bottom row first.
    if (!png_image_finish_read(&image, nullptr, img.rgba.data(), -png_int_32(PNG_IMAGE_ROW_STRIDE(image)), nullptr)) {
        error = std::string("corrupt PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // A successful finish has already released libpng's own state, so only the failing paths free
    // it.
    out = std::move(img);
    return true;
}

// mgr must stay the first member: the callbacks get a pointer to it and cast that back to the
// whole JpegError.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns, so the message is saved and control jumps back
// to the setjmp in DecodeJpegRaw.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are quiet, but running out of data is not: the library would fill the rest with grey and report success.
void JpegWarning(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "the data ends before the image does");
        std::longjmp(err->jump, 1);
    }
}

// Plain C locals only between setjmp and the end: a longjmp must not skip destructors.
bool DecodeJpegRaw(const uint8_t* data, size_t size, const ImageDecoder::Limits& limits, uint8_t** pixels, int* w,
                   int* h, char* message, size_t messageSize) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegWarning;
    err.message[0] = 0;
    // volatile because it is assigned after setjmp; without it the value could be indeterminate
    // after a longjmp, and the free below would get a wrong pointer.
    uint8_t* volatile buffer = nullptr;
    // Every libjpeg error after this point lands here. It comes before jpeg_create_decompress
    // because that call can already report an error.
    if (setjmp(err.jump)) {
        std::snprintf(message, messageSize, "corrupt JPEG: %s", err.message);
        jpeg_destroy_decompress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    uint64_t width = cinfo.image_width, height = cinfo.image_height;
    if (width == 0 || height == 0 || width > uint64_t(limits.maxDimension) || height > uint64_t(limits.maxDimension) ||
        width * height > limits.maxPixels) {
        std::snprintf(message, messageSize, "image of %llux%llu exceeds the texture limits",
                      (unsigned long long)width, (unsigned long long)height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Set after jpeg_read_header, which fills in the defaults, and before decompression starts.
    // The loop and the scratch row count on three bytes per pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    size_t stride = size_t(cinfo.output_width) * 4;
    // One block holds the RGBA image and, behind it, a scratch row of RGB, so there is a single
    // pointer to free. A 100x50 image takes 400 * 50 + 300 bytes.
    buffer = static_cast<uint8_t*>(std::malloc(stride * cinfo.output_height + size_t(cinfo.output_width) * 3));
    if (!buffer) {
        std::snprintf(message, messageSize, "out of memory decoding JPEG");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    uint8_t* scratch = buffer + stride * cinfo.output_height;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = scratch;
        jpeg_read_scanlines(&cinfo, &row, 1);
        // Scanlines arrive top first; the texture keeps the bottom row first.
        uint8_t* dst = buffer + size_t(cinfo.output_height - cinfo.output_scanline) * stride;
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            dst[x * 4 + 0] = scratch[x * 3 + 0];
            dst[x * 4 + 1] = scratch[x * 3 + 1];
            dst[x * 4 + 2] = scratch[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    *pixels = buffer;
    // The buffer now belongs to the caller, which releases it with std::free.
    return true;
}

}  // namespace

// Returns a reference to the shared limits, so a change applies to later Decode calls that pass
// none of their own.
ImageDecoder::Limits& ImageDecoder::DefaultLimits() {
    static Limits limits;
    return limits;
}

bool ImageDecoder::IsPng(const uint8_t* data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

bool ImageDecoder::IsJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ImageDecoder::Decode(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    return Decode(data, size, DefaultLimits(), out, error);
}

bool ImageDecoder::Decode(const uint8_t* data, size_t size, const Limits& limits, DecodedImage& out,
                          std::string& error) {
    if (IsPng(data, size)) return DecodePng(data, size, limits, out, error);
    if (IsJpeg(data, size)) {
        uint8_t* pixels = nullptr;
        int w = 0, h = 0;
        // The extra 32 bytes leave room for the "corrupt JPEG: " prefix in front of a full-length
        // library message.
        char message[JMSG_LENGTH_MAX + 32];
        if (!DecodeJpegRaw(data, size, limits, &pixels, &w, &h, message, sizeof message)) {
            error = message;
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        std::free(pixels);
        return true;
    }
    error = "unknown image format (expected PNG or JPEG)";
    return false;
}

}  // namespace engine
