#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <set>

#include "game/game.h"
#include "sound_fixture.h"

namespace {

ALint SourceInt(ALuint s, ALenum p) {
  ALint v = -1;
  alGetSourcei(s, p, &v);
  return v;
}
ALfloat SourceFloat(ALuint s, ALenum p) {
  ALfloat v = -1;
  alGetSourcef(s, p, &v);
  return v;
}

}  // namespace

TEST_F(SoundTest, PlaysByNameAndStops) {
  AddSound("ambient/revive.wav", Beep(0.5f));
  SoundHandle h = Sound_PlayFile("ambient\\revive.wav", nullptr, 0);
  ASSERT_NE(h, kNoSound);
  EXPECT_TRUE(Sound_IsPlaying(h));
  EXPECT_EQ(SourceInt(Sound_GetSource(h), AL_LOOPING), AL_FALSE);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_PITCH), 1.0f);
  Sound_Stop(h);
  EXPECT_FALSE(Sound_IsPlaying(h));
  EXPECT_EQ(Sound_GetLiveCount(), 0);
  Sound_Stop(h);  // a stale handle is harmless
  Sound_SetVolume(h, 10);
  Sound_SetPitch(h, 0.5f);
  EXPECT_FALSE(Sound_IsPlaying(kNoSound));
}

TEST_F(SoundTest, BuffersAreCachedByNameAndEachPlayHasItsSource) {
  AddSound("gui/set.wav", Beep(0.5f));
  SoundHandle a = Sound_PlayRaw("gui\\set.wav", nullptr, 0);
  SoundHandle b = Sound_PlayRaw("GUI/Set.WAV", nullptr, 0);
  ASSERT_NE(a, kNoSound);
  ASSERT_NE(b, kNoSound);
  EXPECT_NE(a, b);
  EXPECT_NE(Sound_GetSource(a), Sound_GetSource(b));
  EXPECT_EQ(Sound_GetCachedBufferCount(), 1);
  EXPECT_EQ(SourceInt(Sound_GetSource(a), AL_BUFFER), SourceInt(Sound_GetSource(b), AL_BUFFER));
  Sound_StopAll();
  EXPECT_FALSE(Sound_IsPlaying(a));
  EXPECT_FALSE(Sound_IsPlaying(b));
  EXPECT_EQ(Sound_GetLiveCount(), 0);
}

TEST_F(SoundTest, MissingDamagedAndUnsafeNamesPlayNothing) {
  std::string bad = Beep();
  bad[22] = 0;  // zero channels
  AddSound("bad.wav", bad);
  EXPECT_EQ(Sound_PlayFile("bad.wav", nullptr, 0), kNoSound);
  EXPECT_TRUE(Console_Contains(L"\"sound\\44\\bad.wav\" refused: 0 channels"));
  EXPECT_EQ(Sound_PlayFile("missing.wav", nullptr, 1), kNoSound);
  EXPECT_TRUE(Console_Contains(L"cannot load \"sound\\44\\missing.wav\""));
  // A broken file is reported once, not on every play.
  int lines = Console_GetLineCount();
  EXPECT_EQ(Sound_PlayFile("bad.wav", nullptr, 0), kNoSound);
  EXPECT_EQ(Sound_PlayFile("missing.wav", nullptr, 0), kNoSound);
  EXPECT_EQ(Console_GetLineCount(), lines);

  dir_.Write("secret.wav", Beep());
  EXPECT_EQ(Sound_PlayFile("..\\..\\secret.wav", nullptr, 0), kNoSound);
  EXPECT_TRUE(Console_Contains(L"unsafe sound name"));
  EXPECT_EQ(Sound_PlayFile("/etc/passwd", nullptr, 0), kNoSound);
  EXPECT_EQ(Sound_PlayFile(nullptr, nullptr, 0), kNoSound);
  EXPECT_EQ(Sound_PlayFile("", nullptr, 0), kNoSound);
  EXPECT_EQ(Sound_GetLiveCount(), 0);
}

TEST_F(SoundTest, PositionsAreMetresWithZNegatedAndNoRollOff) {
  AddSound("a.wav", Beep(0.5f));
  Vec3 p(100.0f, 50.0f, 200.0f);
  SoundHandle placed = Sound_PlayFile("a.wav", &p, 0);
  SoundHandle flat = Sound_PlayFile("a.wav", nullptr, 0);
  ASSERT_NE(placed, kNoSound);
  ASSERT_NE(flat, kNoSound);
  ALfloat pos[3];
  alGetSourcefv(Sound_GetSource(placed), AL_POSITION, pos);
  EXPECT_NEAR(pos[0], 2.54f, 1e-5f);
  EXPECT_NEAR(pos[1], 1.27f, 1e-5f);
  EXPECT_NEAR(pos[2], -5.08f, 1e-5f);
  EXPECT_EQ(SourceInt(Sound_GetSource(placed), AL_SOURCE_RELATIVE), AL_FALSE);
  EXPECT_EQ(SourceFloat(Sound_GetSource(placed), AL_ROLLOFF_FACTOR), 0.0f);
  alGetSourcefv(Sound_GetSource(flat), AL_POSITION, pos);
  EXPECT_EQ(SourceInt(Sound_GetSource(flat), AL_SOURCE_RELATIVE), AL_TRUE);
  EXPECT_EQ(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2], 0.0f);

  Sound_SetListener(Vec3(39.37008f, 0, 39.37008f), Vec3(0, -1, 0), Vec3(0, 0, 1));
  ALfloat lp[3], ori[6];
  alGetListenerfv(AL_POSITION, lp);
  alGetListenerfv(AL_ORIENTATION, ori);
  EXPECT_NEAR(lp[0], 1.0f, 1e-5f);
  EXPECT_NEAR(lp[2], -1.0f, 1e-5f);
  EXPECT_EQ(ori[1], -1.0f);
  EXPECT_EQ(ori[5], -1.0f);
}

TEST_F(SoundTest, PlayAtPlacesOnlyWith3DSound) {
  AddSound("a.wav", Beep(0.5f));
  Vec3 p(10, 0, 10);
  g_GameSettings.sound_3d = 1;
  SoundHandle on = Sound_PlayAt("a.wav", &p, 0);
  g_GameSettings.sound_3d = 0;
  SoundHandle off = Sound_PlayAt("a.wav", &p, 0);
  ASSERT_NE(on, kNoSound);
  ASSERT_NE(off, kNoSound);
  EXPECT_EQ(SourceInt(Sound_GetSource(on), AL_SOURCE_RELATIVE), AL_FALSE);
  EXPECT_EQ(SourceInt(Sound_GetSource(off), AL_SOURCE_RELATIVE), AL_TRUE);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(on), AL_PITCH), Game_GetSoundPitch());
  EXPECT_EQ(Sound_PlayAt("missing.wav", &p, 0), kNoSound);
}

TEST_F(SoundTest, VolumesAndPitch) {
  AddSound("a.wav", Beep(0.5f));
  struct Case {
    i32 fx;
    f32 gain;
  } cases[] = {{100, 127.5f / 255}, {40, 51.0f / 255}, {0, 0.0f}, {250, 127.5f / 255}};
  for (const Case& c : cases) {
    g_GameSettings.fx_volume = c.fx;
    Sound_ApplyVolumes();
    SoundHandle h = Sound_PlayFile("a.wav", nullptr, 0);
    ASSERT_NE(h, kNoSound);
    EXPECT_NEAR(SourceFloat(Sound_GetSource(h), AL_GAIN), c.gain, 1e-5f) << c.fx;
  }
  SoundHandle other = Sound_PlayFile("a.wav", nullptr, 1);
  SoundHandle h = Sound_PlayFile("a.wav", nullptr, 1);
  Sound_SetVolume(h, 255);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_GAIN), 1.0f);
  Sound_SetVolume(h, 51);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_GAIN), 0.2f);
  Sound_SetVolume(h, 1000);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_GAIN), 1.0f);
  Sound_SetPitch(h, 0.75f);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_PITCH), 0.75f);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(other), AL_PITCH), 1.0f);
  Sound_SetPitchAll(0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_PITCH), 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(other), AL_PITCH), 0.5f);
  Sound_SetPitchAll(0.0f);  // not a pitch: ignored
  EXPECT_FLOAT_EQ(SourceFloat(Sound_GetSource(h), AL_PITCH), 0.5f);
}

class SoundChannelTest : public SoundTest {
 protected:
  SoundChannelTest() { maxChannels_ = 3; }
};

TEST_F(SoundChannelTest, MaxChannelsLimitsLiveSounds) {
  EXPECT_EQ(Sound_GetChannelLimit(), 3);
  AddSound("loop.wav", Beep(0.2f));
  AddSound("short.wav", sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, 0.01f, 440, 0.5f)));
  SoundHandle a = Sound_PlayFile("loop.wav", nullptr, 1);
  SoundHandle b = Sound_PlayFile("loop.wav", nullptr, 1);
  SoundHandle c = Sound_PlayFile("loop.wav", nullptr, 1);
  ASSERT_NE(c, kNoSound);
  EXPECT_EQ(Sound_PlayFile("loop.wav", nullptr, 1), kNoSound);
  Sound_Stop(b);
  SoundHandle d = Sound_PlayFile("short.wav", nullptr, 0);
  ASSERT_NE(d, kNoSound);
  EXPECT_TRUE(Sound_IsPlaying(a));
  EXPECT_TRUE(Sound_IsPlaying(c));
  // A finished sound gives its channel back.
  for (int i = 0; i < 200 && Sound_IsPlaying(d); ++i) Sys_Sleep(5);
  EXPECT_FALSE(Sound_IsPlaying(d));
  EXPECT_NE(Sound_PlayFile("loop.wav", nullptr, 1), kNoSound);
  Sound_Update();
  EXPECT_EQ(Sound_GetLiveCount(), 3);
}

TEST_F(SoundTest, FinishedSoundsAreReclaimedAndUnusedBuffersPurged) {
  AddSound("keep.wav", Beep(0.2f));
  SoundHandle keep = Sound_PlayFile("keep.wav", nullptr, 1);
  ASSERT_NE(keep, kNoSound);
  std::string tiny = sound_test::MakeWav(1, 8, 8000, {0.1f, -0.1f});
  for (int i = 0; i < kSoundBufferLimit + 20; ++i) {
    std::string name = "n" + std::to_string(i) + ".wav";
    AddSound(name, tiny);
    SoundHandle h = Sound_PlayFile(name.c_str(), nullptr, 0);
    ASSERT_NE(h, kNoSound) << name;
    Sound_Stop(h);
    EXPECT_LE(Sound_GetCachedBufferCount(), kSoundBufferLimit);
  }
  // The buffer of the looping sound survived every purge.
  EXPECT_TRUE(Sound_IsPlaying(keep));
  EXPECT_NE(SourceInt(Sound_GetSource(keep), AL_BUFFER), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  Sound_Update();
  EXPECT_EQ(Sound_GetLiveCount(), 1);
}

TEST_F(SoundTest, HandlesAreNeverTheNoSoundValue) {
  AddSound("a.wav", Beep(0.01f));
  std::set<SoundHandle> seen;
  for (int i = 0; i < 50; ++i) {
    SoundHandle h = Sound_PlayFile("a.wav", nullptr, 0);
    ASSERT_NE(h, kNoSound);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(seen.insert(h).second);
    Sound_Stop(h);
  }
}

TEST_F(SoundTest, MusicStreamsAndStops) {
  AddMusic("2.wav", sound_test::MakeWav(2, 16, 44100, sound_test::Tone(44100, 3.0f, 220, 0.3f, 2)));
  EXPECT_FALSE(Sound_GetMusicVolume(nullptr));
  Music_Play("2.wav", 1);
  ASSERT_TRUE(Music_IsPlaying());
  ALuint s = Music_GetSource();
  EXPECT_EQ(SourceInt(s, AL_BUFFERS_QUEUED), 4);
  EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(s, AL_SOURCE_RELATIVE), AL_TRUE);
  // The settings' 70 % music volume: 178 * 0.5 of 255.
  EXPECT_NEAR(SourceFloat(s, AL_GAIN), 89.0f / 255, 1e-5f);
  i32 v = -1;
  EXPECT_TRUE(Sound_GetMusicVolume(&v));
  EXPECT_EQ(v, 89);
  Sound_SetMusicVolume(200);
  EXPECT_TRUE(Sound_GetMusicVolume(&v));
  EXPECT_EQ(v, 200);
  EXPECT_NEAR(SourceFloat(s, AL_GAIN), 200.0f / 255, 1e-5f);
  Sound_SetMusicVolume(-5);
  EXPECT_EQ(SourceFloat(s, AL_GAIN), 0.0f);

  // A new track replaces the old one.
  AddMusic("3.wav", sound_test::MakeWav(1, 8, 11025, sound_test::Tone(11025, 1.0f, 220, 0.3f)));
  Music_Play("3.wav", 0);
  EXPECT_TRUE(Music_IsPlaying());
  Sound_StopMusic();
  EXPECT_FALSE(Music_IsPlaying());
  EXPECT_FALSE(Sound_GetMusicVolume(&v));
  Sound_StopMusic();
}

TEST_F(SoundTest, MusicRefusesSilenceMissingAndUnsafeTracks) {
  AddMusic("2.wav", sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, 1.0f, 220, 0.3f)));
  g_GameSettings.music_volume = 0;
  Music_Play("2.wav", 1);
  EXPECT_FALSE(Music_IsPlaying());
  g_GameSettings.music_volume = 50;
  Music_Play("nothing.wav", 1);
  EXPECT_FALSE(Music_IsPlaying());
  EXPECT_TRUE(Console_Contains(L"cannot open \"music\\44\\nothing.wav\""));
  Music_Play("..\\sound\\44\\x.wav", 1);
  EXPECT_FALSE(Music_IsPlaying());
  EXPECT_TRUE(Console_Contains(L"unsafe track name"));
  AddMusic("bad.wav", sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, 1.0f, 220, 0.3f)).substr(0, 300));
  Music_Play("bad.wav", 1);
  EXPECT_FALSE(Music_IsPlaying());
  EXPECT_TRUE(Console_Contains(L"\"music\\44\\bad.wav\" refused"));
}

TEST_F(SoundTest, ShortTrackEndsAndClosesItsStream) {
  AddMusic("5.wav", sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, 0.1f, 220, 0.3f)));
  Music_Play("5.wav", 0);
  ASSERT_TRUE(Music_IsPlaying());
  for (int i = 0; i < 400 && Music_IsPlaying(); ++i) {
    Sys_Sleep(5);
    Sound_Update();
  }
  EXPECT_FALSE(Music_IsPlaying());
}

TEST(Music, NextTrackNameRotation) {
  Math_SeedRandom(7);
  // In turn: 2 .. 7 and round again, no random draws.
  const char* first = Music_NextTrackName(0);
  int n = first[0] - '0';
  ASSERT_GE(n, 2);
  ASSERT_LE(n, 7);
  for (int i = 0; i < 12; ++i) {
    int next = n == 7 ? 2 : n + 1;
    std::string name = Music_NextTrackName(0);
    EXPECT_EQ(name, std::to_string(next) + ".wav");
    n = next;
  }
  i32 untouched = Math_Rand();
  Math_SeedRandom(7);
  EXPECT_EQ(Math_Rand(), untouched);

  // Random: one step or two, one draw per call, both kinds seen.
  Math_SeedRandom(99);
  int ones = 0, twos = 0;
  for (int i = 0; i < 200; ++i) {
    std::string name = Music_NextTrackName(1);
    int next = name[0] - '0';
    ASSERT_EQ(name.size(), 5u);
    int step = (next - n + 6) % 6;
    EXPECT_TRUE(step == 1 || step == 2) << name;
    (step == 1 ? ones : twos)++;
    n = next;
  }
  EXPECT_GT(ones, 50);
  EXPECT_GT(twos, 50);
  i32 after = Math_Rand();
  Math_SeedRandom(99);
  for (int i = 0; i < 200; ++i) Math_Rand();
  EXPECT_EQ(Math_Rand(), after);
}

TEST_F(SoundTest, VoiceQueuesPerSender) {
  ASSERT_TRUE(Sound_VoiceChatInit(11025));
  Sound_VoiceChatStart(128);
  std::string pcm = sound_test::TonePcm16(11025, 0.05f, 300, 0.5f);
  for (u32 sender = 1; sender <= 4; ++sender)
    Sound_VoiceChatSubmit(sender, 0x01100001, pcm.data(), static_cast<u32>(pcm.size()));
  std::set<ALuint> sources;
  for (u32 sender = 1; sender <= 4; ++sender) {
    ALuint s = Voice_GetSource(sender, 0x01100001);
    ASSERT_NE(s, 0u);
    sources.insert(s);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_NEAR(SourceFloat(s, AL_GAIN), 128.0f / 255, 1e-5f);
  }
  EXPECT_EQ(sources.size(), 4u);
  // A fifth talker waits for a quiet queue; the packet is dropped.
  Sound_VoiceChatSubmit(5, 0x01100001, pcm.data(), static_cast<u32>(pcm.size()));
  EXPECT_EQ(Voice_GetSource(5, 0x01100001), 0u);

  // A flood beyond the queue is dropped, never overrun.
  ALuint s1 = Voice_GetSource(1, 0x01100001);
  for (int i = 0; i < 40; ++i) Sound_VoiceChatSubmit(1, 0x01100001, pcm.data(), static_cast<u32>(pcm.size()));
  EXPECT_LE(SourceInt(s1, AL_BUFFERS_QUEUED), 16);
  Sound_VoiceChatSubmit(1, 0x01100001, pcm.data(), 1);  // less than a sample
  Sound_VoiceChatSubmit(1, 0x01100001, nullptr, 100);
  Sound_VoiceChatSubmit(1, 0x01100001, pcm.data(), 101);  // odd: the last byte is dropped
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  // When a talker has gone quiet its queue serves the next one.
  for (int i = 0; i < 400 && SourceInt(Voice_GetSource(2, 0x01100001), AL_SOURCE_STATE) == AL_PLAYING; ++i) {
    Sys_Sleep(5);
    Sound_Update();
  }
  Sound_VoiceChatSubmit(5, 0x01100001, pcm.data(), static_cast<u32>(pcm.size()));
  EXPECT_NE(Voice_GetSource(5, 0x01100001), 0u);

  Sound_VoiceChatStop();
  EXPECT_EQ(Voice_GetSource(1, 0x01100001), 0u);
  Sound_VoiceChatSubmit(1, 0x01100001, pcm.data(), static_cast<u32>(pcm.size()));
  EXPECT_EQ(Voice_GetSource(1, 0x01100001), 0u);
  EXPECT_FALSE(Sound_VoiceChatInit(0));
  EXPECT_FALSE(Sound_VoiceChatInit(1000000));
}

TEST_F(SoundTest, VoiceWaitsForStart) {
  ASSERT_TRUE(Sound_VoiceChatInit(11025));
  std::string pcm = sound_test::TonePcm16(11025, 0.05f, 300, 0.5f);
  Sound_VoiceChatSubmit(9, 9, pcm.data(), static_cast<u32>(pcm.size()));
  ALuint s = Voice_GetSource(9, 9);
  ASSERT_NE(s, 0u);
  EXPECT_NE(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(s, AL_BUFFERS_QUEUED), 1);
  Sound_VoiceChatStart(255);
  EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
}

TEST(SoundDriver, NoDeviceSwitchesSoundOff) {
  testing_support::TempDir dir;
  dir.Write("sound/44/a.wav", sound_test::MakeWav(1, 16, 8000, sound_test::Tone(8000, 0.1f, 200, 0.5f)));
  dir.Write("music/44/2.wav", sound_test::MakeWav(1, 16, 8000, sound_test::Tone(8000, 0.1f, 200, 0.5f)));
  std::string old = Sys_GetDataDir();
  Sys_SetDataDir(dir.path());
  Console_Clear();
  Sound_SetDeviceName("No Such Sound Card");
  EXPECT_FALSE(Sound_Init());
  Sound_SetDeviceName(nullptr);
  EXPECT_TRUE(Console_Contains(L"Sound_Init(): Failed"));
  EXPECT_FALSE(Sound_IsEnabled());

  Vec3 p(1, 2, 3);
  EXPECT_EQ(Sound_PlayFile("a.wav", nullptr, 0), kNoSound);
  EXPECT_EQ(Sound_PlayFile("a.wav", &p, 1), kNoSound);
  EXPECT_EQ(Sound_PlayAt("a.wav", &p, 0), kNoSound);
  EXPECT_EQ(Sound_PlayRaw("a.wav", nullptr, 0), kNoSound);
  EXPECT_FALSE(Sound_IsPlaying(1));
  Sound_Stop(1);
  Sound_StopAll();
  Sound_SetVolume(1, 100);
  Sound_SetPitch(1, 0.5f);
  Sound_SetPitchAll(0.5f);
  Sound_ApplyVolumes();
  Sound_SetListener(p, p, p);
  Sound_Update();
  Music_Play("2.wav", 1);
  EXPECT_FALSE(Music_IsPlaying());
  Sound_SetMusicVolume(100);
  EXPECT_FALSE(Sound_GetMusicVolume(nullptr));
  Sound_StopMusic();
  EXPECT_FALSE(Sound_VoiceChatInit(11025));
  Sound_VoiceChatStart(255);
  short pcm[64] = {};
  Sound_VoiceChatSubmit(1, 2, pcm, sizeof pcm);
  Sound_VoiceChatStop();
  EXPECT_EQ(Sound_GetLiveCount(), 0);
  Sound_Shutdown();
  // The track names still rotate without sound.
  EXPECT_NE(Music_NextTrackName(0), nullptr);
  Sys_SetDataDir(old);
}

TEST(SoundDriver, StartsAndStopsRepeatedly) {
  Console_Clear();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Sound_Init());
    EXPECT_TRUE(Sound_Init());  // already open
    EXPECT_TRUE(Sound_IsEnabled());
    Sound_Shutdown();
    EXPECT_FALSE(Sound_IsEnabled());
    Sound_Shutdown();
  }
  EXPECT_TRUE(Console_Contains(L"...sound devices:"));
  EXPECT_TRUE(Console_Contains(L"Sound_Init(): OK"));
  EXPECT_TRUE(Console_Contains(L"Sound_Shutdown(): OK"));
}
