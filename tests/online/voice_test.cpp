// Voice: the service's coding of the microphone and its decoders per sender,
// and the voice chat's peers, keep-alives and received packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "net_fixture.h"
#include "online/voicechat.h"
#include "platform/online/voice.h"

namespace {

using online::i16;

constexpr double kPi = 3.14159265358979323846;

// Samples handed out as pushed, as a capture device would.
class PushSource : public online::VoiceSource {
 public:
  explicit PushSource(std::deque<i16>* queue) : queue_(queue) {}
  u32 Read(i16* out, u32 max) override {
    u32 n = 0;
    while (n < max && !queue_->empty()) {
      out[n++] = queue_->front();
      queue_->pop_front();
    }
    return n;
  }

 private:
  std::deque<i16>* queue_;
};

void PushTone(std::deque<i16>* q, double hz, double amplitude, u32 samples, u32 start = 0) {
  for (u32 i = 0; i < samples; ++i)
    q->push_back(static_cast<i16>(std::lround(amplitude * std::sin(2 * kPi * hz * (start + i) / 16000.0))));
}

struct Measure {
  double hz = 0;
  double rms = 0;
};

// Pitch by rising zero crossings, and level, over the samples after the
// codec's first 100 ms.
Measure Analyse(const std::vector<i16>& pcm, u32 rate) {
  const std::size_t from = rate / 10;
  Measure m;
  if (pcm.size() <= from + rate / 10) return m;
  int crossings = 0;
  double sum = 0;
  for (std::size_t i = from; i < pcm.size(); ++i) {
    if (pcm[i - 1] < 0 && pcm[i] >= 0) ++crossings;
    sum += static_cast<double>(pcm[i]) * pcm[i];
  }
  const double seconds = static_cast<double>(pcm.size() - from) / rate;
  m.hz = crossings / seconds;
  m.rms = std::sqrt(sum / static_cast<double>(pcm.size() - from));
  return m;
}

std::vector<u8> TakeBlob(online::VoiceRecorder& r) {
  std::vector<u8> blob(online::kVoiceMaxBlob);
  u32 written = 0;
  if (r.Take(blob.data(), static_cast<u32>(blob.size()), &written) != online::kVoiceOk) return {};
  blob.resize(written);
  return blob;
}

void Decode(online::VoiceDecoders& d, u64 sender, const std::vector<u8>& blob, std::vector<i16>* out) {
  i16 pcm[11025];
  u32 bytes = 0;
  ASSERT_EQ(d.Decode(sender, blob.data(), static_cast<u32>(blob.size()), pcm, sizeof pcm, &bytes, 11025),
            online::kVoiceOk);
  out->insert(out->end(), pcm, pcm + bytes / 2);
}

// Two senders' tones, coded in 20 ms steps as the game frames would take
// them and decoded interleaved: each keeps its pitch and level at 11025 Hz.
TEST(VoiceCodec, InterleavedSendersKeepTheirPitchAndLevel) {
  std::deque<i16> qa, qb;
  online::VoiceRecorder ra, rb;
  ra.SetSource(std::make_unique<PushSource>(&qa));
  rb.SetSource(std::make_unique<PushSource>(&qb));
  for (auto* r : {&ra, &rb}) {
    r->Start();
    r->SetSpeaking(true);
  }
  online::VoiceDecoders decoders;
  std::vector<i16> outA, outB;
  for (u32 step = 0; step < 50; ++step) {
    PushTone(&qa, 1000, 8000, 320, step * 320);
    PushTone(&qb, 440, 4000, 320, step * 320);
    u32 size = 0;
    ASSERT_EQ(ra.Available(&size), online::kVoiceOk);
    ASSERT_GT(size, 0u);
    ASSERT_LE(size, online::kVoiceMaxBlob);
    const std::vector<u8> a = TakeBlob(ra), b = TakeBlob(rb);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    Decode(decoders, 1, a, &outA);
    Decode(decoders, 2, b, &outB);
  }
  EXPECT_EQ(decoders.SenderCount(), 2u);
  // One second at 11025 Hz, give or take the resampler's edge.
  EXPECT_NEAR(static_cast<double>(outA.size()), 11025, 10);
  const Measure ma = Analyse(outA, 11025), mb = Analyse(outB, 11025);
  EXPECT_NEAR(ma.hz, 1000, 25);
  EXPECT_NEAR(mb.hz, 440, 15);
  EXPECT_NEAR(ma.rms, 8000 / std::sqrt(2.0), 8000 / std::sqrt(2.0) * 0.3);
  EXPECT_NEAR(mb.rms, 4000 / std::sqrt(2.0), 4000 / std::sqrt(2.0) * 0.3);
}

TEST(VoiceCodec, TheMicrophoneIsHeardOnlyWhileSpeaking) {
  std::deque<i16> q;
  online::VoiceRecorder r;
  r.SetSource(std::make_unique<PushSource>(&q));
  u32 size = 7;
  EXPECT_EQ(r.Available(&size), online::kVoiceNotRecording);
  EXPECT_EQ(size, 0u);
  r.Start();
  PushTone(&q, 1000, 8000, 3200);
  EXPECT_EQ(r.Available(&size), online::kVoiceNoData) << "push-to-talk not held";
  EXPECT_TRUE(q.empty()) << "what was heard meanwhile is dropped, not kept for later";
  r.SetSpeaking(true);
  PushTone(&q, 1000, 8000, 3200);
  EXPECT_EQ(r.Available(&size), online::kVoiceOk);
  EXPECT_GT(size, 4u);
  r.SetSpeaking(false);
  PushTone(&q, 1000, 8000, 3200);
  EXPECT_EQ(r.Available(&size), online::kVoiceOk) << "what was coded before the release still goes";
  EXPECT_FALSE(TakeBlob(r).empty());
  EXPECT_EQ(r.Available(&size), online::kVoiceNoData);
}

TEST(VoiceCodec, MalformedBlobsAreRefusedAndTheCapacityHolds) {
  std::deque<i16> q;
  online::VoiceRecorder r;
  r.SetSource(std::make_unique<PushSource>(&q));
  r.Start();
  r.SetSpeaking(true);
  PushTone(&q, 1000, 8000, 1600);
  const std::vector<u8> good = TakeBlob(r);
  ASSERT_GE(good.size(), 7u);
  ASSERT_EQ(good[0], 1);

  struct Case {
    const char* what;
    std::vector<u8> blob;
  };
  std::vector<Case> cases = {{"empty", {}}, {"header only", {1, 1, 0}}};
  auto with = [&](const char* what, auto change) {
    std::vector<u8> b = good;
    change(b);
    cases.push_back({what, b});
  };
  with("version 2", [](std::vector<u8>& b) { b[0] = 2; });
  with("no frames", [](std::vector<u8>& b) { b[1] = 0; });
  with("one frame more than there are", [](std::vector<u8>& b) { ++b[1]; });
  with("a trailing byte", [](std::vector<u8>& b) { b.push_back(0); });
  with("a frame past the end", [](std::vector<u8>& b) { b[4] = 0xFF, b[5] = 0x7F; });
  with("a frame of no bytes", [](std::vector<u8>& b) { b[4] = 0, b[5] = 0; });
  with("cut short", [](std::vector<u8>& b) { b.pop_back(); });
  with("over 1024 bytes", [](std::vector<u8>& b) { b.resize(1025); });
  online::VoiceDecoders d;
  for (const Case& c : cases) {
    i16 out[512];
    u32 bytes = 99;
    EXPECT_EQ(d.Decode(3, c.blob.data(), static_cast<u32>(c.blob.size()), out, sizeof out, &bytes, 11025),
              online::kVoiceDataCorrupted)
        << c.what;
    EXPECT_EQ(bytes, 0u) << c.what;
  }

  // A caller's small buffer: whole samples up to its end, never past it.
  u8 out[16];
  std::memset(out, 0xAB, sizeof out);
  u32 bytes = 0;
  ASSERT_EQ(d.Decode(3, good.data(), static_cast<u32>(good.size()), out, 7, &bytes, 11025), online::kVoiceOk);
  EXPECT_EQ(bytes, 6u);
  for (int i = 7; i < 16; ++i) EXPECT_EQ(out[i], 0xAB) << i;
}

// ---- The voice chat over two services ---------------------------------------

class FakeEngine : public IGameEngine {
 public:
  u64 now = 1000;
  u64 GetGameTickCount() override { return now; }
  void RequestQuit() override {}
  bool IsKeyHeld(u32) override { return false; }
  void SetUnused(i32) override {}
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  void HostNotify(i32) override {}
};

class VoiceChatTest : public net_test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(lobby().Ready());
    AsHost();
    VoiceChat_ResetTotals();
    lobby().a()->SetVoiceSourceForTests(std::make_unique<PushSource>(&mic_));
    chat_ = std::make_unique<CVoiceChatImpl>(&engine_);
    chat_->StartRecording();
    Drain();
  }
  void TearDown() override {
    chat_.reset();
    lobby().a()->SetInGameVoiceSpeaking(false);
    Drain();
    NetTest::TearDown();
  }
  u64 A() { return lobby().a()->GetUserId(); }
  u64 B() { return lobby().b()->GetUserId(); }
  u64 C() { return lobby().c()->GetUserId(); }
  // The voice-channel packets B received from A within a short wait.
  std::vector<std::vector<u8>> ReceivedByB(int waitMs = 150) {
    std::vector<std::vector<u8>> got;
    lobby().PumpUntil([] { return false; }, waitMs);
    u32 size = 0;
    while (lobby().b()->IsP2PPacketAvailable(&size, kVoiceChannel)) {
      std::vector<u8> p(size);
      u32 n = 0;
      u64 from = 0;
      lobby().b()->ReadP2PPacket(p.data(), size, &n, &from, kVoiceChannel);
      p.resize(n);
      if (from == A()) got.push_back(p);
    }
    return got;
  }
  void Drain() {
    for (auto* s : {lobby().a(), lobby().b(), lobby().c()}) {
      u32 size = 0;
      std::vector<u8> p(2048);
      u32 n = 0;
      u64 from = 0;
      while (s->IsP2PPacketAvailable(&size, kVoiceChannel)) s->ReadP2PPacket(p.data(), 2048, &n, &from, kVoiceChannel);
    }
  }
  // A voice packet as a peer's chat would send it.
  std::vector<u8> VoicePacket() {
    std::deque<i16> q;
    online::VoiceRecorder r;
    r.SetSource(std::make_unique<PushSource>(&q));
    r.Start();
    r.SetSpeaking(true);
    PushTone(&q, 1000, 8000, 960);
    const std::vector<u8> blob = TakeBlob(r);
    std::vector<u8> p(8 + blob.size());
    const u32 type = kVoiceDataType, n = static_cast<u32>(blob.size());
    std::memcpy(p.data(), &type, 4);
    std::memcpy(p.data() + 4, &n, 4);
    std::memcpy(p.data() + 8, blob.data(), blob.size());
    return p;
  }
  bool Hear(u64 from, const std::vector<u8>& p) {
    return chat_->HandleVoiceData(from, kVoiceDataType, p.data(), static_cast<u32>(p.size()));
  }
  static u32 TypeOf(const std::vector<u8>& p) {
    u32 t = 0;
    if (p.size() >= 4) std::memcpy(&t, p.data(), 4);
    return t;
  }

  FakeEngine engine_;
  std::deque<i16> mic_;
  std::unique_ptr<CVoiceChatImpl> chat_;
};

TEST_F(VoiceChatTest, KeepAlivesGoNextFrameThenEveryTenSeconds) {
  chat_->AddPeer(A());
  EXPECT_EQ(chat_->PeerCount(), 0u) << "the local user is no peer";
  chat_->AddPeer(B());
  chat_->RunFrame();
  std::vector<std::vector<u8>> got = ReceivedByB();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 4u);
  EXPECT_EQ(TypeOf(got[0]), kVoiceKeepAliveType);
  for (u64 t : {5000u, 11000u}) {
    engine_.now = t;
    chat_->RunFrame();
    EXPECT_TRUE(ReceivedByB(60).empty()) << t;
  }
  engine_.now = 11001;
  chat_->RunFrame();
  EXPECT_EQ(ReceivedByB().size(), 1u);
}

TEST_F(VoiceChatTest, OneInactivePeerGoesEachFrame) {
  for (u64 id : {B(), C(), net_test::kStranger}) chat_->AddPeer(id);
  ASSERT_EQ(chat_->PeerCount(), 3u);
  chat_->BeginPeerSync();
  chat_->AddPeer(C());
  chat_->RunFrame();
  EXPECT_EQ(chat_->PeerCount(), 2u);
  chat_->BeginPeerSync();
  for (std::size_t left : {1u, 0u}) {
    chat_->RunFrame();
    EXPECT_EQ(chat_->PeerCount(), left);
  }
}

TEST_F(VoiceChatTest, OwnVoiceGoesToEstablishedPeersOnly) {
  chat_->AddPeer(B());
  chat_->AddPeer(C());
  // B is heard from (a keep-alive): its session is up; C's is not yet.
  const u8 keepAlive[4] = {0xBD, 0x02, 0, 0};
  EXPECT_TRUE(chat_->HandleVoiceData(B(), kVoiceKeepAliveType, keepAlive, 4));
  EXPECT_EQ(chat_->PeerState(B()), 0u);
  EXPECT_EQ(chat_->PeerState(C()), 4u);
  lobby().a()->SetInGameVoiceSpeaking(true);
  PushTone(&mic_, 1000, 8000, 1600);
  chat_->RunFrame();
  std::vector<std::vector<u8>> got = ReceivedByB();
  ASSERT_EQ(got.size(), 1u) << "voice, and no keep-alive beside it";
  EXPECT_EQ(TypeOf(got[0]), kVoiceDataType);
  u32 n = 0;
  std::memcpy(&n, got[0].data() + 4, 4);
  EXPECT_EQ(got[0].size(), 8u + n);
  EXPECT_LE(n, 1024u);
  EXPECT_TRUE(chat_->IsTransmitting());
  engine_.now += 250;
  EXPECT_FALSE(chat_->IsTransmitting());
  EXPECT_EQ(VoiceChat_Totals().sent, 1u);
}

TEST_F(VoiceChatTest, PeersAreTalkingFor250MsAndStrangersAreNotPlayed) {
  const std::vector<u8> p = VoicePacket();
  EXPECT_TRUE(Hear(net_test::kStranger, p)) << "consumed";
  EXPECT_EQ(VoiceChat_Totals().received, 0u);
  EXPECT_EQ(VoiceChat_Totals().samplesPlayed, 0u);
  EXPECT_FALSE(chat_->HandleVoiceData(B(), 703, p.data(), static_cast<u32>(p.size())));

  chat_->AddPeer(B());
  EXPECT_FALSE(chat_->IsTalking(B()));
  EXPECT_TRUE(Hear(B(), p));
  EXPECT_EQ(VoiceChat_Totals().received, 1u);
  EXPECT_GT(VoiceChat_Totals().samplesPlayed, 0u);
  engine_.now += 249;
  EXPECT_TRUE(chat_->IsTalking(B()));
  engine_.now += 1;
  EXPECT_FALSE(chat_->IsTalking(B()));
}

TEST_F(VoiceChatTest, TheLengthWordMustLieInsideThePacket) {
  chat_->AddPeer(B());
  const std::vector<u8> good = VoicePacket();
  struct Case {
    const char* what;
    u32 length;  // the packet's length word
    std::size_t size;
  };
  const u32 n = static_cast<u32>(good.size() - 8);
  const Case cases[] = {
      {"one byte past the packet", n + 1, good.size()},
      {"0xFFFFFFFF", 0xFFFFFFFFu, good.size()},
      {"a bare type word", n, 4},
      {"no voice bytes", 0, good.size()},
      {"over 1024", 1025, good.size()},
  };
  for (const Case& c : cases) {
    std::vector<u8> p = good;
    std::memcpy(p.data() + 4, &c.length, 4);
    p.resize(c.size);
    EXPECT_TRUE(Hear(B(), p)) << c.what;
    EXPECT_EQ(VoiceChat_Totals().received, 0u) << c.what;
    EXPECT_FALSE(chat_->IsTalking(B())) << c.what;
  }
  EXPECT_TRUE(Hear(B(), good));
  EXPECT_EQ(VoiceChat_Totals().received, 1u);
}

}  // namespace
