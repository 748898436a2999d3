// Textures: flat shapes and simple labels, written as uncompressed TGA.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mkdata.h"

namespace mkdata {
namespace {

FT_Library g_ft = nullptr;
FT_Face g_face = nullptr;

Colour Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return Colour{r, g, b, a}; }

Colour Tint(const std::string& path) {
    auto has = [&](const char* w) { return path.find(w) != std::string::npos; };
    if (has("blood")) return Rgba(200, 20, 20);
    if (has("fire") || has("flame") || has("exp") || has("handofgod")) return Rgba(255, 160, 40);
    if (has("smoke") || has("dust") || has("crack")) return Rgba(150, 140, 130);
    if (has("laser")) return Rgba(255, 40, 40);
    if (has("damageindicator")) return Rgba(255, 30, 30);
    return Rgba(255, 255, 255);
}

// Soft radial spot: white (or tinted) centre fading to transparent.
void Glow(Image& img, Colour c) {
    float cx = img.width / 2.0f, cy = img.height / 2.0f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float d = std::hypot((x + 0.5f - cx) / cx, (y + 0.5f - cy) / cy);
            float a = std::fmax(0.0f, 1.0f - d);
            img.At(x, y) = Colour{c.r, c.g, c.b, uint8_t(a * a * 255)};
        }
}

void Ring(Image& img, Colour c, float inner, float outer) {
    float cx = img.width / 2.0f, cy = img.height / 2.0f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float d = std::hypot((x + 0.5f - cx) / cx, (y + 0.5f - cy) / cy);
            float a = std::fmin(std::fmax(0.0f, (d - inner) * 40.0f), std::fmax(0.0f, (outer - d) * 40.0f));
            img.At(x, y) = Colour{c.r, c.g, c.b, uint8_t(std::fmin(1.0f, a) * 255)};
        }
}

void Disc(Image& img, Colour c, float radius = 0.6f) {
    float cx = img.width / 2.0f, cy = img.height / 2.0f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float d = std::hypot((x + 0.5f - cx) / cx, (y + 0.5f - cy) / cy);
            // A margin all round: the code sets texts right beside its icons.
            float a = std::fmin(1.0f, std::fmax(0.0f, (radius - d) * 30.0f));
            Colour o = c;
            if (d > radius - 0.1f) o = Rgba(uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2));
            o.a = uint8_t(a * 255);
            img.At(x, y) = o;
        }
}

void Frame(Image& img, int l, int t, int r, int b, Colour c) {
    img.Fill(l, t, r, t + 1, c);
    img.Fill(l, b - 1, r, b, c);
    img.Fill(l, t, l + 1, b, c);
    img.Fill(r - 1, t, r, b, c);
}

std::string Join(const std::vector<std::string>& words, size_t from) {
    std::string s;
    for (size_t i = from; i < words.size(); ++i) s += (s.empty() ? "" : " ") + words[i];
    return s;
}

// The letter an icon shows: its name without the family prefix.
std::string IconLetter(std::string stem) {
    for (const char* prefix : {"perk", "icon", "button"}) {
        size_t n = std::strlen(prefix);
        if (stem.size() > n && stem.compare(0, n, prefix) == 0) stem = stem.substr(n);
    }
    std::string letter = stem.substr(0, 1);
    if (!letter.empty() && letter[0] >= 'a' && letter[0] <= 'z') letter[0] = char(letter[0] - 'a' + 'A');
    return letter;
}

std::string Stem(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    std::string s = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

const char* kWeaponNames[24] = {"CrowBar", "MGL",  "Machete", "Mac 10", "Axe",    "M79",  "Glock 19", "M1014",
                                "M107",    "Nail", "Uzi",     "Dual Uzi", "Flame", "Jack", "AK47",     "M240B",
                                "Steam",   "Dual Glock", "M4A1", "Shorty", "Beretta", "MP5K", "AA-12", "Minigun"};

}  // namespace

void Image::Fill(int l, int t, int r, int b, Colour c) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, width);
    b = std::min(b, height);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) At(x, y) = c;
}

void Image::Blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f) return;
    Colour& d = At(x, y);
    float a = coverage * c.a / 255.0f;
    d.r = uint8_t(d.r + (c.r - d.r) * a);
    d.g = uint8_t(d.g + (c.g - d.g) * a);
    d.b = uint8_t(d.b + (c.b - d.b) * a);
    d.a = uint8_t(std::min(255.0f, d.a + (255 - d.a) * a));
}

bool InitFont(const std::string& fontPath) {
    if (FT_Init_FreeType(&g_ft) || FT_New_Face(g_ft, fontPath.c_str(), 0, &g_face)) {
        std::fprintf(stderr, "mkdata: cannot load the font %s\n", fontPath.c_str());
        return false;
    }
    return true;
}

// Text centred on (cx, cy).
void DrawText(Image& img, const std::string& text, int cx, int cy, int pixelSize, Colour c) {
    if (!g_face || text.empty()) return;
    FT_Set_Pixel_Sizes(g_face, 0, FT_UInt(pixelSize));
    int width = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(g_face, ch, FT_LOAD_DEFAULT)) continue;
        width += int(g_face->glyph->advance.x >> 6);
    }
    // Shrink text that would not fit.
    if (width > img.width - 4 && pixelSize > 6) {
        DrawText(img, text, cx, cy, pixelSize * (img.width - 4) / std::max(width, 1), c);
        return;
    }
    int penX = cx - width / 2;
    int baseline = cy + int(g_face->size->metrics.ascender >> 6) / 2 - 1;
    for (unsigned char ch : text) {
        if (FT_Load_Char(g_face, ch, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = g_face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                float cov = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                img.Blend(penX + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), c, cov);
            }
        penX += int(g->advance.x >> 6);
    }
}

// Uncompressed true-colour TGA, stored bottom row first (the format's default origin).
std::vector<uint8_t> EncodeTga(const Image& img, bool alpha) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = uint8_t(img.width);
    b[13] = uint8_t(img.width >> 8);
    b[14] = uint8_t(img.height);
    b[15] = uint8_t(img.height >> 8);
    b[16] = alpha ? 32 : 24;
    b[17] = alpha ? 8 : 0;
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) {
            const Colour& c = img.pixels[size_t(y) * img.width + x];
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
            if (alpha) b.push_back(c.a);
        }
    return b;
}

bool MakeTexture(const std::string& hostPath, const Entry& e, const std::vector<Rect>& rects) {
    if (e.args.size() < 3) return false;
    int w = std::atoi(e.args[0].c_str()), h = std::atoi(e.args[1].c_str());
    const std::string& style = e.args[2];
    std::string label = Join(e.args, 3);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    Image img(w, h);
    Colour hue = HueColour(NameHash(e.name));
    int m = std::min(w, h);
    if (style == "sheet") {
        // The code tints what it draws from a sheet: each source rectangle is a
        // flat grey (fills white), frames get a light edge.
        img.Fill(0, 0, w, h, Rgba(40, 40, 48, 200));
        for (const Rect& r : rects) {
            uint8_t g = uint8_t(std::clamp(r.grey, 0, 255));
            if (!r.label.empty()) {
                // An icon on the sheet: a rounded key cap with its sign on it,
                // a margin clear all round (the code sets texts beside it).
                const int mx = (r.right - r.left) * 22 / 100, my = (r.bottom - r.top) * 22 / 100;
                Image cap(r.right - r.left - 2 * mx, r.bottom - r.top - 2 * my);
                for (int y = 0; y < cap.height; ++y)
                    for (int x = 0; x < cap.width; ++x) {
                        bool corner = (x < 2 || x >= cap.width - 2) && (y < 2 || y >= cap.height - 2);
                        cap.At(x, y) = corner ? Rgba(0, 0, 0, 0) : Rgba(g, g, g);
                    }
                Frame(cap, 1, 1, cap.width - 1, cap.height - 1, Rgba(g / 3, g / 3, g / 3));
                DrawText(cap, r.label, cap.width / 2, cap.height / 2, std::max(6, std::min(cap.width, cap.height) * 3 / 4),
                         Rgba(20, 20, 24));
                img.Fill(r.left, r.top, r.right, r.bottom, Rgba(0, 0, 0, 0));
                for (int y = 0; y < cap.height; ++y)
                    for (int x = 0; x < cap.width; ++x) img.At(r.left + mx + x, r.top + my + y) = cap.At(x, y);
                continue;
            }
            img.Fill(r.left, r.top, r.right, r.bottom, Rgba(g, g, g));
            if (g < 255 && r.right - r.left > 4 && r.bottom - r.top > 4)
                Frame(img, r.left, r.top, r.right, r.bottom, Rgba(235, 235, 235));
        }
    } else if (style == "icon") {
        Disc(img, hue);
        DrawText(img, label.empty() ? IconLetter(Stem(e.name)) : label, w / 2, h / 2, m * 2 / 5, Rgba(255, 255, 255));
    } else if (style == "button") {
        // The set-up rows draw theirs at the GUI scale one row apart: a smaller
        // disc keeps two rows' buttons apart.
        Disc(img, hue, 0.4f);
        DrawText(img, label.empty() ? IconLetter(Stem(e.name)) : label, w / 2, h / 2, m * 4 / 15, Rgba(255, 255, 255));
    } else if (style == "portrait") {
        // A class portrait: a figure in the class colour over its name, with the
        // top sixth clear (the profile screen's last item ends just above it).
        int top = h / 6;
        img.Fill(0, top, w, h, Rgba(20, 24, 30, 230));
        Frame(img, 0, top, w, h, hue);
        Image head(w / 4, w / 4);
        Disc(head, Shade(hue, 1.2f));
        for (int y = 0; y < head.height; ++y)
            for (int x = 0; x < head.width; ++x) img.Blend(w * 3 / 8 + x, top + h / 12 + y, head.At(x, y), head.At(x, y).a / 255.0f);
        img.Fill(w / 4, top + h / 12 + w / 4, w * 3 / 4, h * 3 / 4, hue);  // shoulders and body
        DrawText(img, label.empty() ? Stem(e.name) : label, w / 2, h - h / 10, std::max(8, m / 7), Rgba(255, 255, 255));
    } else if (style == "frame") {
        // The selection frame around a portrait, clear where the portrait is.
        int top = h / 6;
        for (int i = 0; i < 3; ++i) Frame(img, i, top + i, w - i, h - i, Rgba(255, 255, 255));
    } else if (style == "logo") {
        // The game's name in large letters on nothing: the option screens'
        // values reach just below it.
        DrawText(img, label.empty() ? Stem(e.name) : label, w / 2, h * 2 / 5, h / 3, Rgba(235, 235, 225));
    } else if (style == "glow") {
        Glow(img, Tint(e.name));
    } else if (style == "ring") {
        Ring(img, Rgba(255, 255, 255), 0.7f, 0.95f);
    } else if (style == "panel") {
        for (int y = 0; y < h; ++y) img.Fill(0, y, w, y + 1, Rgba(30, 34, 44, uint8_t(140 + 100 * y / h)));
        Frame(img, 0, 0, w, h, Rgba(200, 200, 210));
    } else if (style == "tile") {
        // A tiling checker in the colour of the name, for level surfaces.
        Colour a = Shade(hue, 0.55f), b = Shade(hue, 0.7f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.At(x, y) = ((x / 16 + y / 16) & 1) ? a : b;
        Frame(img, 0, 0, w, h, Shade(hue, 0.4f));
    } else if (style == "flat") {
        img.Fill(0, 0, w, h, Rgba(0, 0, 0));
    } else if (style == "label" || style == "thumb") {
        img.Fill(0, 0, w, h, style == "thumb" ? Rgba(hue.r / 3, hue.g / 3, hue.b / 3) : Rgba(20, 24, 30, 230));
        if (style == "thumb")
            for (int i = 0; i < 6; ++i) {  // a few blocks for a top view of the map
                Rng rng(NameHash(e.name) + i);
                int bx = int(rng.Unit() * w * 0.8f), by = int(rng.Unit() * h * 0.6f) + h / 5;
                img.Fill(bx, by, bx + w / 8, by + h / 8, hue);
            }
        Frame(img, 0, 0, w, h, hue);
        Frame(img, 1, 1, w - 1, h - 1, hue);
        DrawText(img, label.empty() ? Stem(e.name) : label, w / 2, style == "thumb" ? h * 7 / 8 : h / 2,
                 std::max(8, m / 6), Rgba(255, 255, 255));
    } else if (style == "splash") {
        for (int y = 0; y < h; ++y)
            img.Fill(0, y, w, y + 1, Rgba(uint8_t(20 + 60 * y / h), uint8_t(10 + 20 * y / h), 10));
        DrawText(img, "KORVANE", w / 2, h * 2 / 5, h / 6, Rgba(220, 40, 30));
        DrawText(img, "loading", w / 2, h * 3 / 5, h / 24, Rgba(220, 210, 200));
    } else if (style == "digits" || style == "digitslarge") {
        bool large = style == "digitslarge";
        int cw = large ? 32 : 16, ch = large ? 64 : 16, perRow = large ? 8 : 4;
        const char* cells = large ? "0123456789 :|/" : "0123456789:";
        for (int i = 0; cells[i]; ++i) {
            if (cells[i] == ' ') continue;
            int x = (i % perRow) * cw, y = (i / perRow) * ch;
            DrawText(img, std::string(1, cells[i]), x + cw / 2, y + ch / 2, ch * 3 / 4, Rgba(255, 255, 255));
        }
    } else if (style == "weapons") {
        // Two columns, four rows of weapon icons, starting at the given row.
        int first = std::atoi(label.c_str());
        bool locked = Stem(e.name).back() == 'l';
        int cw = w / 2, ch = h / 4;
        for (int i = 0; i < 8 && first + i < 24; ++i) {
            int x = (i % 2) * cw, y = (i / 2) * ch;
            Colour c = locked ? Rgba(110, 110, 110) : HueColour(NameHash(kWeaponNames[first + i]));
            img.Fill(x + 4, y + ch / 2 - 6, x + cw - 8, y + ch / 2 + 4, c);  // barrel
            img.Fill(x + cw / 3, y + ch / 2, x + cw / 3 + 12, y + ch - 8, c);  // grip
            // The name small at the bottom right: the HUD writes the player's name
            // just above an icon's cell.
            DrawText(img, kWeaponNames[first + i], x + cw * 3 / 4, y + ch - 7, 11, Rgba(255, 255, 255));
        }
    } else {
        return false;
    }
    return WriteFile(hostPath, EncodeTga(img, true));
}

}  // namespace mkdata
