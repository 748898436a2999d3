// Voice capture, coding and decoding for the online service.
#include "platform/online/voice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <opus/opus.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

// At most one second of captured samples waits; more is the oldest lost.
constexpr std::size_t kMaxPendingSamples = kVoiceCaptureRate;
// Opus frames of voice at this rate stay far below this.
constexpr std::uint32_t kMaxFrameBytes = 400;
constexpr std::uint32_t kBlobHeader = 4;
// Lost frames filled in by the decoder's concealment at most; a longer gap
// starts the sender afresh.
constexpr std::uint16_t kMaxConcealed = 5;

// Samples due since the last read at the capture rate, from a clock.
class ClockedSource : public VoiceSource {
 public:
  void Start() override {
    start_ = Clock::now();
    taken_ = 0;
  }
  std::uint32_t Read(i16* out, std::uint32_t max) override {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const std::uint64_t due = static_cast<std::uint64_t>(seconds * kVoiceCaptureRate);
    if (due <= taken_) return 0;
    std::uint64_t n = due - taken_;
    if (n > kMaxPendingSamples) {  // a long stall: skip what was missed
      taken_ = due - kMaxPendingSamples;
      n = kMaxPendingSamples;
    }
    n = std::min<std::uint64_t>(n, max);
    for (std::uint64_t i = 0; i < n; ++i) out[i] = Sample(taken_ + i);
    taken_ += n;
    return static_cast<std::uint32_t>(n);
  }

 protected:
  virtual i16 Sample(std::uint64_t index) const = 0;

 private:
  Clock::time_point start_ = Clock::now();
  std::uint64_t taken_ = 0;
};

class ToneSource : public ClockedSource {
  i16 Sample(std::uint64_t index) const override {
    const double t = static_cast<double>(index % kVoiceCaptureRate) / kVoiceCaptureRate;
    return static_cast<i16>(std::lround(8000.0 * std::sin(2.0 * M_PI * 1000.0 * t)));
  }
};

class WavSource : public ClockedSource {
 public:
  explicit WavSource(std::vector<i16> samples) : samples_(std::move(samples)) {}

 private:
  i16 Sample(std::uint64_t index) const override { return samples_[index % samples_.size()]; }
  std::vector<i16> samples_;
};

class SilentSource : public VoiceSource {
 public:
  std::uint32_t Read(i16*, std::uint32_t) override { return 0; }
};

class CaptureSource : public VoiceSource {
 public:
  explicit CaptureSource(ALCdevice* device) : device_(device) {}
  ~CaptureSource() override {
    Stop();
    alcCaptureCloseDevice(device_);
  }
  void Start() override {
    if (!started_) alcCaptureStart(device_);
    started_ = true;
  }
  void Stop() override {
    if (started_) alcCaptureStop(device_);
    started_ = false;
  }
  std::uint32_t Read(i16* out, std::uint32_t max) override {
    if (!started_) return 0;
    ALCint available = 0;
    alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &available);
    if (available <= 0) return 0;
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(available), max);
    alcCaptureSamples(device_, out, static_cast<ALCsizei>(n));
    return n;
  }

 private:
  ALCdevice* device_;
  bool started_ = false;
};

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Linear resampling of `in` (after the sender's last sample) from the capture
// rate to `rate`, appending to out.
void Resample(const i16* in, std::size_t n, std::uint32_t rate, double* phase, i16* last, std::vector<i16>* out) {
  if (n == 0) return;
  const double step = static_cast<double>(kVoiceCaptureRate) / rate;
  double pos = *phase;  // 0 is `last`, k is in[k - 1]
  auto at = [&](std::size_t k) { return k == 0 ? *last : in[k - 1]; };
  while (pos < static_cast<double>(n)) {
    const std::size_t k = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(k);
    const double v = at(k) + (at(k + 1) - at(k)) * f;
    out->push_back(static_cast<i16>(std::lround(std::clamp(v, -32768.0, 32767.0))));
    pos += step;
  }
  *phase = pos - static_cast<double>(n);
  *last = in[n - 1];
}

}  // namespace

// ---- Sources ---------------------------------------------------------------------------

bool LoadVoiceWav(const std::string& path, std::vector<i16>* out, std::string* why) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *why = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    *why = path + " is not a WAV file";
    return false;
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = ReadU32(&b[at + 4]);
    const std::size_t body = at + 8;
    if (size > b.size() - body) break;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
      format = ReadU16(&b[body]);
      channels = ReadU16(&b[body + 2]);
      rate = ReadU32(&b[body + 4]);
      bits = ReadU16(&b[body + 14]);
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      data = &b[body];
      dataSize = size;
    }
    at = body + size + (size & 1);
  }
  if (format != 1 || bits != 16 || channels == 0 || rate < 1000 || rate > 192000 || !data) {
    *why = path + ": only 16-bit PCM WAV files are taken";
    return false;
  }
  const std::size_t frames = dataSize / (2u * channels);
  if (frames == 0) {
    *why = path + " holds no samples";
    return false;
  }
  std::vector<i16> mono(frames);
  for (std::size_t i = 0; i < frames; ++i)
    mono[i] = static_cast<i16>(ReadU16(data + i * 2u * channels));
  out->clear();
  if (rate == kVoiceCaptureRate) {
    *out = std::move(mono);
    return true;
  }
  // To the capture rate, through the same interpolation the decoder uses.
  const double step = static_cast<double>(rate) / kVoiceCaptureRate;
  for (double pos = 0; pos < static_cast<double>(frames - 1); pos += step) {
    const std::size_t k = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(k);
    out->push_back(static_cast<i16>(std::lround(mono[k] + (mono[k + 1] - mono[k]) * f)));
  }
  if (out->empty()) out->push_back(mono[0]);
  return true;
}

std::unique_ptr<VoiceSource> MakeVoiceSource(const std::function<void(const std::string&)>& log) {
  const char* input = std::getenv("KORVANE_VOICE_INPUT");
  if (input && *input) {
    if (std::strcmp(input, "tone") == 0) return std::make_unique<ToneSource>();
    std::vector<i16> samples;
    std::string why;
    if (LoadVoiceWav(input, &samples, &why)) return std::make_unique<WavSource>(std::move(samples));
    if (log) log("Voice: " + why + "; recording nothing");
    return std::make_unique<SilentSource>();
  }
  if (std::getenv("KORVANE_TEST")) return std::make_unique<SilentSource>();
  ALCdevice* device =
      alcCaptureOpenDevice(nullptr, kVoiceCaptureRate, AL_FORMAT_MONO16, static_cast<ALCsizei>(kVoiceCaptureRate / 2));
  if (!device) return std::make_unique<SilentSource>();
  return std::make_unique<CaptureSource>(device);
}

// ---- Recording --------------------------------------------------------------------------

VoiceRecorder::VoiceRecorder() {
  int error = 0;
  encoder_ = opus_encoder_create(kVoiceCaptureRate, 1, OPUS_APPLICATION_VOIP, &error);
  if (error != OPUS_OK) encoder_ = nullptr;
  if (encoder_) {
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(16000));
    opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  }
}

VoiceRecorder::~VoiceRecorder() {
  Stop();
  if (encoder_) opus_encoder_destroy(encoder_);
}

void VoiceRecorder::SetSource(std::unique_ptr<VoiceSource> source) {
  if (source_ && recording_) source_->Stop();
  source_ = std::move(source);
  if (source_ && recording_) source_->Start();
}

void VoiceRecorder::Start() {
  if (recording_) return;
  recording_ = true;
  pcm_.clear();
  frames_.clear();
  if (source_) source_->Start();
}

void VoiceRecorder::Stop() {
  if (!recording_) return;
  recording_ = false;
  if (source_) source_->Stop();
  pcm_.clear();
  frames_.clear();
}

void VoiceRecorder::Pull() {
  if (!source_ || !encoder_) return;
  i16 buffer[4096];
  for (;;) {
    const std::uint32_t n = source_->Read(buffer, static_cast<std::uint32_t>(std::size(buffer)));
    if (n == 0) break;
    // What the microphone hears while the player is not speaking is dropped
    // here, never sent.
    if (speaking_) pcm_.insert(pcm_.end(), buffer, buffer + n);
    if (n < std::size(buffer)) break;
  }
  if (!speaking_) pcm_.clear();
  std::size_t used = 0;
  while (pcm_.size() - used >= kVoiceFrameSamples) {
    std::uint8_t packet[kMaxFrameBytes];
    const int bytes = opus_encode(encoder_, pcm_.data() + used, kVoiceFrameSamples, packet, sizeof packet);
    used += kVoiceFrameSamples;
    if (bytes <= 0) continue;
    if (frames_.size() * kVoiceFrameSamples >= kMaxPendingSamples) {  // nobody takes them: drop the oldest
      frames_.erase(frames_.begin());
      ++sequence_;
    }
    frames_.emplace_back(packet, packet + bytes);
  }
  pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(used));
}

std::uint32_t VoiceRecorder::BlobSize(std::size_t frames) const {
  std::uint32_t size = kBlobHeader;
  for (std::size_t i = 0; i < frames; ++i) size += 2 + static_cast<std::uint32_t>(frames_[i].size());
  return size;
}

std::size_t VoiceRecorder::FramesThatFit(std::uint32_t capacity) const {
  capacity = std::min(capacity, kVoiceMaxBlob);
  std::size_t n = 0;
  std::uint32_t size = kBlobHeader;
  while (n < frames_.size() && n < 255 && size + 2 + frames_[n].size() <= capacity) {
    size += 2 + static_cast<std::uint32_t>(frames_[n].size());
    ++n;
  }
  return n;
}

std::int32_t VoiceRecorder::Available(std::uint32_t* size) {
  if (size) *size = 0;
  if (!recording_) return kVoiceNotRecording;
  Pull();
  if (frames_.empty()) return kVoiceNoData;
  if (size) *size = BlobSize(FramesThatFit(kVoiceMaxBlob));
  return kVoiceOk;
}

std::int32_t VoiceRecorder::Take(void* data, std::uint32_t capacity, std::uint32_t* written) {
  if (written) *written = 0;
  if (!recording_) return kVoiceNotRecording;
  Pull();
  if (frames_.empty()) return kVoiceNoData;
  if (!data) return kVoiceBufferTooSmall;
  const std::size_t n = FramesThatFit(capacity);
  if (n == 0) return kVoiceBufferTooSmall;
  auto* out = static_cast<std::uint8_t*>(data);
  out[0] = kVoiceBlobVersion;
  out[1] = static_cast<std::uint8_t>(n);
  out[2] = static_cast<std::uint8_t>(sequence_);
  out[3] = static_cast<std::uint8_t>(sequence_ >> 8);
  std::uint32_t at = kBlobHeader;
  for (std::size_t i = 0; i < n; ++i) {
    const auto len = static_cast<std::uint16_t>(frames_[i].size());
    out[at] = static_cast<std::uint8_t>(len);
    out[at + 1] = static_cast<std::uint8_t>(len >> 8);
    std::memcpy(out + at + 2, frames_[i].data(), len);
    at += 2u + len;
  }
  frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(n));
  sequence_ = static_cast<std::uint16_t>(sequence_ + n);
  if (written) *written = at;
  return kVoiceOk;
}

// ---- Decoding ---------------------------------------------------------------------------

bool ParseVoiceBlob(const std::uint8_t* data, std::uint32_t size, std::uint16_t* sequence,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>* frames) {
  frames->clear();
  if (!data || size < kBlobHeader || size > kVoiceMaxBlob || data[0] != kVoiceBlobVersion || data[1] == 0)
    return false;
  *sequence = ReadU16(data + 2);
  std::uint32_t at = kBlobHeader;
  for (std::uint32_t i = 0; i < data[1]; ++i) {
    if (size - at < 2) return false;
    const std::uint32_t len = ReadU16(data + at);
    at += 2;
    if (len == 0 || len > kMaxFrameBytes || len > size - at) return false;
    frames->emplace_back(at, len);
    at += len;
  }
  return at == size;
}

VoiceDecoders::~VoiceDecoders() { Clear(); }

void VoiceDecoders::Clear() {
  for (auto& [id, s] : senders_)
    if (s.decoder) opus_decoder_destroy(s.decoder);
  senders_.clear();
}

std::int32_t VoiceDecoders::Decode(std::uint64_t sender, const void* data, std::uint32_t size, void* out,
                                   std::uint32_t capacity, std::uint32_t* written, std::uint32_t rate) {
  if (written) *written = 0;
  if (!out || rate < 1000 || rate > 48000) return kVoiceBufferTooSmall;
  std::uint16_t sequence = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> frames;
  const auto* blob = static_cast<const std::uint8_t*>(data);
  if (!ParseVoiceBlob(blob, size, &sequence, &frames)) return kVoiceDataCorrupted;

  Sender& s = senders_[sender];
  if (!s.decoder) {
    int error = 0;
    s.decoder = opus_decoder_create(kVoiceCaptureRate, 1, &error);
    if (error != OPUS_OK || !s.decoder) {
      senders_.erase(sender);
      return kVoiceDataCorrupted;
    }
  }
  if (s.rate != rate) {
    s.rate = rate;
    s.phase = 0;
  }
  std::vector<i16> pcm;
  i16 frame[kVoiceFrameSamples * 6];  // the longest Opus frame at 16 kHz is 120 ms
  const auto gap = static_cast<std::uint16_t>(sequence - s.next);
  if (s.started && gap > 0 && gap <= kMaxConcealed) {
    for (std::uint16_t i = 0; i < gap; ++i) {
      const int n = opus_decode(s.decoder, nullptr, 0, frame, kVoiceFrameSamples, 0);
      if (n > 0) pcm.insert(pcm.end(), frame, frame + n);
    }
  }
  for (const auto& [at, len] : frames) {
    const int n = opus_decode(s.decoder, blob + at, static_cast<opus_int32>(len), frame,
                              static_cast<int>(std::size(frame)), 0);
    if (n < 0) return kVoiceDataCorrupted;
    pcm.insert(pcm.end(), frame, frame + n);
  }
  s.started = true;
  s.next = static_cast<std::uint16_t>(sequence + frames.size());

  std::vector<i16> resampled;
  resampled.reserve(pcm.size() * rate / kVoiceCaptureRate + 2);
  Resample(pcm.data(), pcm.size(), rate, &s.phase, &s.last, &resampled);
  const std::uint32_t fit = std::min<std::uint32_t>(static_cast<std::uint32_t>(resampled.size()), capacity / 2);
  std::memcpy(out, resampled.data(), fit * 2u);
  if (written) *written = fit * 2u;
  return kVoiceOk;
}

}  // namespace online
