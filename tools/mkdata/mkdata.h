// Internal interface of the sample-data generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"
#include "manifest.h"

namespace mkdata {

// Deterministic helpers: every choice is drawn from the entry's name.
uint32_t NameHash(const std::string& s);
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Unit() { return float(Next() & 0xFFFFFF) / float(0xFFFFFF); }  // 0..1
};
struct Colour {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
Colour ParseColour(const std::string& hex, const std::string& nameForAuto);
Colour HueColour(uint32_t hash);
Colour Shade(Colour c, float k);  // brighter or darker, opaque

// Creates the parent folders and writes the bytes; false (and a message) on failure.
bool WriteFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
bool WriteText(const std::string& hostPath, const std::string& text);

// audio.cpp
bool MakeSound(const std::string& hostPath, const std::string& name, float seconds);
bool MakeMusic(const std::string& hostPath, const std::string& name, float seconds);

// image.cpp
struct Image {
    int width = 0, height = 0;
    std::vector<Colour> pixels;  // top row first
    Image(int w, int h, Colour fill = Colour{0, 0, 0, 0}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Colour& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    void Fill(int l, int t, int r, int b, Colour c);
    void Blend(int x, int y, Colour c, float coverage);
};
bool InitFont(const std::string& fontPath);
void DrawText(Image& img, const std::string& text, int cx, int cy, int pixelSize, Colour c);
std::vector<uint8_t> EncodeTga(const Image& img, bool alpha);
bool MakeTexture(const std::string& hostPath, const Entry& e, const std::vector<Rect>& rects);

// movie.cpp: JPEG images and Flm movies through the game's own encoder,
// run as jpgtool when its path is given.
struct JpegTools {
    std::string jpgtool;  // path of the jpgtool program, or empty: the codec in-process
    std::string scratch;  // folder for the pictures it encodes
};
bool MakeJpeg(const std::string& hostPath, const Entry& e, const JpegTools& tools);
bool MakeMovie(const std::string& hostPath, const Entry& e, const JpegTools& tools);

// models.cpp
bool MakeObject(const std::string& dataRoot, const Entry& e, std::string& registrySection);

// levels.cpp. Level meshes are made only when the level converter is given.
struct LevelTools {
    std::string levelc;   // path of the levelc program, or empty
    std::string scratch;  // folder for the OBJ sources it converts
};
bool MakeLevel(const std::string& dataRoot, const Entry& e, const LevelTools& tools);
bool MakeCustomLevel(const std::string& dataRoot, const Entry& e, const LevelTools& tools);

}  // namespace mkdata
