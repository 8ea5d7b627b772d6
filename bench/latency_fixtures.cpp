// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// Writes test pictures as JPEG files, computing each row only when the compressor is ready for it.
// One row buffer is filled with the flat corner colour or with waves plus grain, then handed to
// libjpeg. The grain starts from the same state for each picture and moves on with every grainy
// pixel, so rows must be filled from top to bottom to give the same file again. The file handle
// outlives the compressor and is closed only if it was opened.
struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// the same grain at every run, so the fixtures' sizes and decode times do not move
struct Grain
{
    std::uint32_t state = 2463534242U;
    // A xorshift step, then its low four bits shifted to -8..7. From state 1 it goes to 270369,
    // whose low bits are 1, giving -7. State 0 would stay 0 for good.
    int next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state & 15U) - 8;
    }
};

std::uint8_t clamp(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void fillRow(std::vector<std::uint8_t> &row, int y, const FixturePicture &picture, Grain &grain)
{
    for (int x = 0; x < picture.width; ++x) {
        std::uint8_t *pixel = &row[static_cast<std::size_t>(3 * x)];
        if ((x < flatCorner && y < flatCorner) || picture.texture == Texture::Flat) {
            pixel[0] = clamp(picture.corner.red);
            pixel[1] = clamp(picture.corner.green);
            pixel[2] = clamp(picture.corner.blue);
            continue;
        }
        // slow waves of colour, as light and surfaces give a photo, then the grain
        const double u = x / 300.0, v = y / 220.0;
        // At x = 300, y = 220 both u and v are 1, so red is 128 + 90 * sin(1.7), cut to 217,
        // before the grain moves it.
        pixel[0] = clamp(static_cast<int>(128 + 90 * std::sin(u + 0.7 * v)) + grain.next());
        pixel[1] = clamp(static_cast<int>(128 + 80 * std::sin(0.6 * u - v + 1)) + grain.next());
        pixel[2] = clamp(static_cast<int>(128 + 70 * std::cos(u * v * 0.3)) + grain.next());
    }
}

} // namespace

void writeFixture(const std::string &path, const FixturePicture &picture)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // libjpeg's own error exit ends the driver with its message, which suits a fixture writer
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the quality, so the quality and
    // progression calls must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (picture.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(3 * picture.width));
    Grain grain;
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(row, static_cast<int>(cinfo.next_scanline), picture, grain);
        JSAMPROW rows[] = {row.data()};
        // Advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}
