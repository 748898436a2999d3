// Voice for the online service: what the microphone hears, Opus-coded into
// small blobs the game sends to its peers, and one decoder per sender on the
// receiving side.
//
// A blob is our own format: version (1), frame count, the first frame's
// sequence number (u16), then each frame as a u16 length and its Opus bytes.
// Frames are 20 ms of 16 kHz mono.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace online {

using i16 = std::int16_t;

// Voice call results.
constexpr std::int32_t kVoiceOk = 0;
constexpr std::int32_t kVoiceNotRecording = 2;
constexpr std::int32_t kVoiceNoData = 3;
constexpr std::int32_t kVoiceBufferTooSmall = 4;
constexpr std::int32_t kVoiceDataCorrupted = 5;

constexpr std::uint32_t kVoiceCaptureRate = 16000;
constexpr std::uint32_t kVoiceFrameSamples = 320;  // 20 ms
constexpr std::uint32_t kVoiceMaxBlob = 1024;
constexpr std::uint8_t kVoiceBlobVersion = 1;

// Where captured samples come from (16 kHz mono).
class VoiceSource {
 public:
  virtual ~VoiceSource() = default;
  virtual void Start() {}
  virtual void Stop() {}
  // Samples captured since the last call, at most `max`.
  virtual std::uint32_t Read(i16* out, std::uint32_t max) = 0;
};

// The capture device: KORVANE_VOICE_INPUT "tone" (1 kHz) or a WAV file,
// else the default OpenAL capture device; a source that yields nothing when
// there is none (never an error). Under the test runner (KORVANE_TEST) no
// real microphone is opened.
std::unique_ptr<VoiceSource> MakeVoiceSource(const std::function<void(const std::string&)>& log);
// 16-bit PCM of a WAV file as 16 kHz mono; false (and a line in *why) for a
// file that is not one.
bool LoadVoiceWav(const std::string& path, std::vector<i16>* out, std::string* why);

// The local user's recording: capture, the push-to-talk gate and the coded
// frames waiting to be taken.
class VoiceRecorder {
 public:
  VoiceRecorder();
  ~VoiceRecorder();
  VoiceRecorder(const VoiceRecorder&) = delete;
  VoiceRecorder& operator=(const VoiceRecorder&) = delete;

  void SetSource(std::unique_ptr<VoiceSource> source);
  bool HasSource() const { return source_ != nullptr; }
  void Start();
  void Stop();
  bool IsRecording() const { return recording_; }
  // Captured samples are kept only while speaking.
  void SetSpeaking(bool speaking) { speaking_ = speaking; }
  bool IsSpeaking() const { return speaking_; }
  // Pulls what was captured and codes it; the size of the next blob.
  std::int32_t Available(std::uint32_t* size);
  // The next blob (at most `capacity` and kVoiceMaxBlob bytes).
  std::int32_t Take(void* data, std::uint32_t capacity, std::uint32_t* written);

 private:
  void Pull();
  std::uint32_t BlobSize(std::size_t frames) const;
  std::size_t FramesThatFit(std::uint32_t capacity) const;

  std::unique_ptr<VoiceSource> source_;
  OpusEncoder* encoder_ = nullptr;
  bool recording_ = false;
  bool speaking_ = false;
  std::vector<i16> pcm_;
  std::vector<std::vector<std::uint8_t>> frames_;
  std::uint16_t sequence_ = 0;  // of frames_.front()
};

// Decoding the blobs of many senders, each with its own decoder, sequence
// and resampler state.
class VoiceDecoders {
 public:
  VoiceDecoders() = default;
  ~VoiceDecoders();
  VoiceDecoders(const VoiceDecoders&) = delete;
  VoiceDecoders& operator=(const VoiceDecoders&) = delete;

  // 16-bit samples at `rate` into out (never past `capacity` bytes).
  std::int32_t Decode(std::uint64_t sender, const void* data, std::uint32_t size, void* out,
                      std::uint32_t capacity, std::uint32_t* written, std::uint32_t rate);
  std::size_t SenderCount() const { return senders_.size(); }
  void Clear();

 private:
  struct Sender {
    OpusDecoder* decoder = nullptr;
    bool started = false;
    std::uint16_t next = 0;  // the sequence expected next
    std::uint32_t rate = 0;
    double phase = 0;        // resampler position past `last`
    i16 last = 0;            // the last input sample of the previous call
  };
  std::map<std::uint64_t, Sender> senders_;
};

// Checks a blob's layout; its frames' offsets and sizes into *frames.
bool ParseVoiceBlob(const std::uint8_t* data, std::uint32_t size, std::uint16_t* sequence,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>* frames);

}  // namespace online
