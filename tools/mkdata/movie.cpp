// JPEG images and Flm movies, their frames written with the game's own JPEG
// encoder (through jpgtool, the way a developer makes them): a 104-byte
// header (frame width, height, count and milliseconds a frame in words 3 to
// 6), then for each frame a u32 size and one JPEG image.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mkdata.h"
#include "movie/jpeg/jpg.h"
#include "movie/movie.h"

namespace mkdata {
namespace {

// jpgtool encode of a PPM of the picture: baseline, no chroma subsampling.
bool EncodeWithTool(const std::vector<uint8_t>& rgb, int w, int h, int quality, const JpegTools& tools,
                    std::vector<uint8_t>& out) {
    const std::string ppm = tools.scratch + "/frame.ppm", jpg = tools.scratch + "/frame.jpg";
    std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), rgb.begin(), rgb.end());
    if (!WriteFile(ppm, file)) return false;
    const std::string cmd = "'" + tools.jpgtool + "' encode --sampling 444 --quality " + std::to_string(quality) +
                            " '" + ppm + "' '" + jpg + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "mkdata: jpgtool failed on %s\n", ppm.c_str());
        return false;
    }
    std::ifstream in(jpg, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove(jpg, ec);
    return !out.empty();
}

bool EncodeJpeg(const Image& img, int quality, const JpegTools& tools, std::vector<uint8_t>& out) {
    std::vector<uint8_t> rgb(size_t(img.width) * img.height * 3);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        rgb[i * 3] = img.pixels[i].r;
        rgb[i * 3 + 1] = img.pixels[i].g;
        rgb[i * 3 + 2] = img.pixels[i].b;
    }
    if (!tools.jpgtool.empty()) return EncodeWithTool(rgb, img.width, img.height, quality, tools, out);
    JPG_RECORD r;
    if (jpgInit(&r) < 0) return false;
    r.DibPixels = rgb.data();
    r.DibWidth = img.width;
    r.DibHeight = img.height;
    r.DibPadBytes = 0;
    r.DibChannels = 3;
    r.DibColor = JPG_COLOR_RGB;
    r.JpegWidth = img.width;
    r.JpegHeight = img.height;
    r.JpegChannels = 3;
    r.JpegColor = JPG_COLOR_YCBCR;
    r.JpegSubsampling = JPG_SUB_NONE;
    r.Quality = quality;
    out.assign(rgb.size() + 4096, 0);
    r.JpegBytes = out.data();
    r.JpegSizeBytes = uint32_t(out.size());
    int32_t rc = jpgWrite(&r, JPG_IO_WRITE_IMAGE_MEM);
    if (rc >= 0) out.resize(r.JpegSizeBytes);
    jpgFree(&r);
    if (rc < 0) std::fprintf(stderr, "mkdata: JPEG encoder failed (%d)\n", int(rc));
    return rc >= 0;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// One frame of a movie: a moving pattern in the movie's colours, its title
// in the middle for the logo.
Image MovieFrame(const std::string& name, int w, int h, int frame, int frames) {
    Image img(w, h, Colour{0, 0, 0, 255});
    float t = float(frame) / float(frames);
    Colour hue = HueColour(NameHash(name));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float wave = 0.5f + 0.5f * std::sin((float(x) / w * 4 + float(y) / h * 2 + t) * 2 * kPi);
            float k = 0.15f + 0.25f * wave;
            img.At(x, y) = Colour{uint8_t(hue.r * k), uint8_t(hue.g * k), uint8_t(hue.b * k), 255};
        }
    if (name == "dlogo.flm") {
        // The title fades in over the first half and stays.
        float a = std::fmin(1.0f, t * 2.0f);
        DrawText(img, "KORVANE", w / 2, h / 2, h / 4, Colour{uint8_t(230 * a), uint8_t(50 * a), uint8_t(40 * a), 255});
    }
    return img;
}

}  // namespace

bool MakeJpeg(const std::string& hostPath, const Entry& e, const JpegTools& tools) {
    if (e.args.size() < 2) return false;
    int w = std::atoi(e.args[0].c_str()), h = std::atoi(e.args[1].c_str());
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    // A dark vignette: the menus lay it over the whole screen at low alpha.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = std::hypot(float(x) / w - 0.5f, float(y) / h - 0.5f) * 1.4f;
            uint8_t v = uint8_t(std::fmax(0.0f, 90.0f * (1.0f - d)));
            img.At(x, y) = Colour{v, uint8_t(v * 0.9f), uint8_t(v * 0.8f), 255};
        }
    std::vector<uint8_t> jpeg;
    return EncodeJpeg(img, 85, tools, jpeg) && WriteFile(hostPath, jpeg);
}

bool MakeMovie(const std::string& hostPath, const Entry& e, const JpegTools& tools) {
    if (e.args.size() < 4) return false;
    int w = std::atoi(e.args[0].c_str()), h = std::atoi(e.args[1].c_str());
    int frames = std::atoi(e.args[2].c_str()), msPerFrame = std::atoi(e.args[3].c_str());
    if (w <= 0 || h <= 0 || w > 1024 || h > 512 || frames <= 0 || frames > 65535 || msPerFrame <= 0) return false;
    std::vector<uint8_t> movie(kFlmHeaderBytes, 0);
    Put32(movie, 12, uint32_t(w));
    Put32(movie, 16, uint32_t(h));
    Put32(movie, 20, uint32_t(frames));
    Put32(movie, 24, uint32_t(msPerFrame));
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> jpeg;
        if (!EncodeJpeg(MovieFrame(e.name, w, h, f, frames), 75, tools, jpeg)) return false;
        if (jpeg.size() > kFlmFrameBufferBytes) return false;  // the player's frame buffer
        size_t at = movie.size();
        movie.resize(at + 4);
        Put32(movie, at, uint32_t(jpeg.size()));
        movie.insert(movie.end(), jpeg.begin(), jpeg.end());
    }
    return WriteFile(hostPath, movie);
}

}  // namespace mkdata
