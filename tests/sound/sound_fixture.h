// The fixture of the sound tests: a data folder of its own with generated
// sounds, default settings and an open sound driver.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "platform/system/system.h"
#include "sound/sound.h"
#include "sound/sound_internal.h"
#include "sound_test_util.h"
#include "support/test_support.h"

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    oldData_ = Sys_GetDataDir();
    Sys_SetDataDir(dir_.path());
    saved_ = g_GameSettings;
    g_GameSettings = GameSettings{};
    g_MaxChannels = maxChannels_;
    Console_Clear();
    Sound_SetDeviceName(nullptr);
    ASSERT_TRUE(Sound_Init());
    Sound_ApplyVolumes();
  }
  void TearDown() override {
    Sound_Shutdown();
    Sound_SetDeviceName(nullptr);
    g_MaxChannels = 0;
    g_GameSettings = saved_;
    Sound_ApplyVolumes();
    Sys_SetDataDir(oldData_);
  }
  // Writes "sound\44\<name>" (or another folder's file) below the data folder.
  void AddSound(const std::string& name, const std::string& wav) { dir_.Write("sound/44/" + name, wav); }
  void AddMusic(const std::string& name, const std::string& wav) { dir_.Write("music/44/" + name, wav); }
  static std::string Beep(float seconds = 0.05f, float amplitude = 0.5f) {
    return sound_test::MakeWav(1, 16, 22050, sound_test::Tone(22050, seconds, 440, amplitude));
  }

  testing_support::TempDir dir_;
  i32 maxChannels_ = 0;

 private:
  std::string oldData_;
  GameSettings saved_;
};
