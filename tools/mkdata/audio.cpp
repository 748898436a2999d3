// Synthesized sounds: short distinct tones and noise bursts for effects,
// longer chord loops for music. 16-bit PCM mono WAV.
#include <cmath>

#include "mkdata.h"

namespace mkdata {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, uint32_t rate) {
    std::vector<uint8_t> b;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (float s : samples) {
        float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        Put16(b, uint16_t(int16_t(std::lround(c * 32000.0f))));
    }
    return b;
}

}  // namespace

bool MakeSound(const std::string& hostPath, const std::string& name, float seconds) {
    const uint32_t rate = 44100;
    uint32_t h = NameHash(name);
    Rng rng(h);
    bool loop = seconds > 0.0f;
    if (!loop) seconds = 0.15f + float(h % 40) / 100.0f;  // 0.15 .. 0.54 s
    size_t n = size_t(seconds * float(rate));
    // Voice by name: noise bursts for impacts, falling tones for cries,
    // clicks for mechanics, and a mix for the rest.
    int voice = int((h >> 8) % 4);
    if (name.find("step") != std::string::npos || name.find("hit") != std::string::npos ||
        name.find("kick") != std::string::npos || name.find("shot") != std::string::npos)
        voice = 0;
    if (name.find("pain") != std::string::npos || name.find("die") != std::string::npos ||
        name.find("attack") != std::string::npos || name.find("yell") != std::string::npos)
        voice = 1;
    float f0 = 110.0f + float((h >> 12) % 880);
    float f1 = f0 * (0.4f + float((h >> 20) % 100) / 80.0f);
    std::vector<float> s(n);
    float phase = 0.0f, lp = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(rate);
        float u = float(i) / float(n);
        float env = loop ? 0.6f : std::fmin(1.0f, t * 200.0f) * std::pow(1.0f - u, 2.0f);
        float noise = rng.Unit() * 2.0f - 1.0f;
        lp += (noise - lp) * (0.05f + float(h % 50) / 100.0f);
        float f = f0 + (f1 - f0) * u;
        phase += 2.0f * kPi * f / float(rate);
        float tone = std::sin(phase);
        float v = 0.0f;
        switch (voice) {
            case 0: v = lp; break;
            case 1: v = tone * 0.7f + std::sin(phase * 2.01f) * 0.2f + lp * 0.1f; break;
            case 2: v = (std::fmod(phase, 2.0f * kPi) < kPi ? 0.5f : -0.5f) * 0.6f; break;
            default: v = tone * 0.5f + lp * 0.5f; break;
        }
        if (loop) v *= 0.7f + 0.3f * std::sin(2.0f * kPi * 4.0f * t);  // a steady hum for loops
        s[i] = v * env * 0.8f;
    }
    return WriteFile(hostPath, EncodeWav(s, rate));
}

bool MakeMusic(const std::string& hostPath, const std::string& name, float seconds) {
    const uint32_t rate = 22050;
    uint32_t h = NameHash(name);
    size_t n = size_t(seconds * float(rate));
    // Four chords a loop, each a root, a fifth and an octave, with a pulse.
    static const float roots[] = {55.0f, 61.74f, 65.41f, 73.42f, 82.41f, 87.31f, 98.0f};
    float chord[4];
    for (int c = 0; c < 4; ++c) chord[c] = roots[(h >> (c * 3)) % 7];
    float beat = 1.5f + float(h % 5) * 0.25f;  // beats per second
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(rate);
        int c = int(t / seconds * 4.0f) & 3;
        float f = chord[c];
        float bt = std::fmod(t * beat, 1.0f);
        float pulse = std::exp(-bt * 6.0f);
        float v = 0.35f * std::sin(2 * kPi * f * t) + 0.2f * std::sin(2 * kPi * f * 1.5f * t) +
                  0.15f * std::sin(2 * kPi * f * 2.0f * t) * pulse;
        float edge = std::fmin(1.0f, std::fmin(t, seconds - t) * 20.0f);  // no click at the loop point
        s[i] = v * edge * 0.8f;
    }
    return WriteFile(hostPath, EncodeWav(s, rate));
}

}  // namespace mkdata
