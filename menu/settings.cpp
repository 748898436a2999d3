// The Video (71), Audio (72) and Other (73) option screens. Each row stores
// its value straight into the setting and its side effects apply at once;
// only the display values of the Video screen wait for "SAVE".
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "online/online.h"
#include "render/render.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// The brightness last sent to the display (-1: none yet).
i32 g_brightnessSent = -1;

void Describe(const wchar_t* const* descriptions, i32 count) { MenuScreen_Describe(descriptions, count); }

// The aspect row's change: the projection rebuilt and set on the device.
void RebuildProjection() {
  Camera_UpdateProjection();
  Render_SetViewProjection(Render_GetView(), g_Camera.proj);
}

// The shadow passes of a shadow quality (only with soft shadows on).
void ApplyShadowQuality(i32 quality) {
  SoftShadows_SetShadowMapEnabled(1);
  SoftShadows_SetBlurEnabled(quality <= 1 ? 1 : 0);
  if (quality >= 2) SoftShadows_SetQualityFlag(quality == 3 ? 1 : 0);
}

}  // namespace

void SettingsScreens_SendBrightness() {
  const i32 value = g_GameSettings.brightness;
  if (value == g_brightnessSent) return;
  Gfx_SetBrightness(value + 20);
  g_brightnessSent = value;
}

void SettingsScreens_MusicVolumeChanged(i32 before) {
  const i32 now = g_GameSettings.music_volume;
  if (now == before) return;
  Sound_ApplyVolumes();
  if (now == 0) {
    Sound_StopMusic();
  } else if (before == 0) {
    Music_Play(Music_NextTrackName(1), 1);
    Sound_SetMusicVolume(now * 255 / 100);
  }
}

void SettingsScreens_VoiceChanged(u8 before) {
  const u8 now = g_GameSettings.voiceenable;
  if (now == before) return;
  if (now) Voice_Start();
  else Voice_Stop();
}

void SettingsScreens_ReloadFromCloud() {
  const GameSettings before = g_GameSettings;
  Console_Printf(L"Steam Cloud is Enabled");
  Profiles_LoadCloud("profiles.cfg");
  Scores_LoadCloud("scores.cfg");
  MissionScores_LoadCloud("scoresmission.cfg");
  AutoPerk_LoadCloud("modlist.cfg");
  Settings_LoadGameFromCloud("config.cfg");
  // The loaded copy may have switched it off.
  g_GameSettings.steamcloud = 1;
  // What the start-up applies after reading config.cfg: the volumes (and
  // with them the music), the brightness, voice chat. The controller switch
  // is the loaded byte itself.
  Sound_ApplyVolumes();
  SettingsScreens_MusicVolumeChanged(before.music_volume);
  SettingsScreens_SendBrightness();
  SettingsScreens_VoiceChanged(before.voiceenable);
}

void SettingsScreens_ResetState() { g_brightnessSent = -1; }

void SettingsScreens_DrawVideo(const MenuLayout& l) {
  Menu_DrawTitle(L"Video", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  const u32 c = l.c1;
  const u8 quiet = g_MenuQuietFocus;
  auto next = [&] { p.y += l.rowUnit; };

  g_VideoSettings.modeIndex = Menu_VideoModeRow(&p, L"Video Mode", c, g_VideoSettings.modeIndex, 0, 0);
  next();
  const i32 mode = Menu_FullscreenRow(&p, L"Fullscreen", c, g_DisplayMode, 1, quiet);
  if (mode != g_DisplayMode) {
    g_DisplayMode = mode;
    g_VideoWindowedEdit = mode == 0 ? 0 : 1;
    g_VideoSettings.vid_borderless = mode == 2 ? 1 : 0;
    // Stored like the other display values: the frame refreshes the request
    // and the working copy from the setting every frame, so a change kept
    // only in the working copy would be gone when "SAVE" applies it.
    g_VideoSettings.vid_windowed = g_VideoWindowedEdit;
  }
  next();
  g_VideoSettings.vid_antialiasing = Menu_AntialiasingRow(&p, L"Anti-aliasing", c, 2, quiet);
  next();
  g_GameSettings.brightness = Menu_OptionSlider(&p, L"Brightness", c, g_GameSettings.brightness, 3, 1, quiet);
  SettingsScreens_SendBrightness();
  next();
  const i32 aspect = Menu_AspectRatioRow(&p, L"Aspect Ratio", c, 4, quiet);
  if (aspect != g_VideoSettings.vid_aspectratio) {
    g_VideoSettings.vid_aspectratio = aspect;
    RebuildProjection();
  }
  next();
  g_VideoSettings.vid_vsync = Menu_VsyncRow(&p, L"Sync Every Frame", c, 5, quiet);
  next();
  g_GameSettings.imageblur = Menu_OptionSlider(&p, L"Image Motion Blur", c, g_GameSettings.imageblur, 6, 1, quiet);
  next();
  g_GameSettings.hdr = Menu_OptionToggle(&p, L"HDR", c, g_GameSettings.hdr, 7, 0);

  static const wchar_t* const kDescriptions[8] = {
      L"Sets the screen resolution (select lower resolutions on slower PCs)",
      L"Enables fullscreen or windowed mode options",
      L"Enables or disables full screen antialiasing. Requires a game restart.",
      L"Sets the screen brightness",
      L"Sets the screen aspect ratio",
      L"Enables vertical sync",
      L"Sets the amount of image motion blur (0 to turn off)",
      L"Enables High Dynamic Range rendering"};
  Describe(kDescriptions, g_MenuQuietFocus ? 1 : 8);
}

void SettingsScreens_DrawAudio(const MenuLayout& l) {
  Menu_DrawTitle(L"Audio", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  const u32 c = l.c1;
  GameSettings& g = g_GameSettings;
  auto next = [&] { p.y += l.rowUnit; };

  const i32 fx = Menu_OptionSlider(&p, L"SoundFX Volume", c, g.fx_volume, 0, 1, 0);
  if (fx != g.fx_volume) {
    g.fx_volume = fx;
    Sound_ApplyVolumes();
  }
  next();
  const i32 music = g.music_volume;
  g.music_volume = Menu_OptionSlider(&p, L"Music Volume", c, music, 1, 1, 0);
  SettingsScreens_MusicVolumeChanged(music);
  next();
  const u8 voice = g.voiceenable;
  g.voiceenable = Menu_OptionToggle(&p, L"Enable Voice Chat", c, voice, 2, 0);
  SettingsScreens_VoiceChanged(voice);
  next();
  g.pushtotalkenable = Menu_OptionToggle(&p, L"Push-to-Talk", c, g.pushtotalkenable, 3, g.voiceenable ? 0 : 1);
  next();
  const i32 voiceVolume = Menu_OptionSlider(&p, L"Voice Receive Volume", c, g.voice_volume, 4, 1, 0);
  if (voiceVolume != g.voice_volume) {
    g.voice_volume = voiceVolume;
    Sound_ApplyVolumes();
  }
  next();
  const u8 randomize = Menu_OptionToggle(&p, L"Randomize Music", c, g.randomizemusic, 5, 0);
  if (randomize != g.randomizemusic) {
    g.randomizemusic = randomize;
    const i32 type = Game_GetType();
    if (Game_IsInGame() && (type == kGameSurvival || type == kGameFreePlay))
      Music_Play(Music_NextTrackName(randomize ? 0 : 1), 1);
  }
  next();
  g.sound_3d = Menu_OptionToggle(&p, L"3D Sound", c, g.sound_3d, 6, 0);

  static const wchar_t* const kDescriptions[7] = {
      L"Sets the in-game sound effects volume",       L"Sets the background music track volume",
      L"Enables in-game voice chat",                  L"Enables Push-to-Talk voice chat",
      L"Sets the in-game voice chat reception volume", L"Plays random music in Free Play and Survival modes",
      L"Enables or disables 3D positional sound effects"};
  Describe(kDescriptions, 7);
}

void SettingsScreens_DrawOther(const MenuLayout& l) {
  Menu_DrawTitle(L"Other", 0, 0);
  Vec2 p = MenuScreen_FirstRow(l);
  const u32 c = l.c1;
  GameSettings& g = g_GameSettings;
  VideoSettings& v = g_VideoSettings;
  const i32 shadowsBefore = v.shadowquality;
  const u32 particlesBefore = v.particledetail;
  auto next = [&] { p.y += l.rowUnit; };

  g.showplayerindicator = Menu_PlayerIndicatorRow(&p, L"Show Player Indicator", c, 0, 0);
  next();
  v.shadowquality = Menu_ShadowsRow(&p, L"Shadows", c, v.shadowquality, 1, 0);
  if (v.shadowquality != shadowsBefore && SoftShadows_IsEnabled()) ApplyShadowQuality(v.shadowquality);
  next();
  v.particledetail = static_cast<u32>(Menu_DetailRow(&p, L"Particle Detail", c, static_cast<i32>(v.particledetail), 2, 0));
  if (v.particledetail != particlesBefore) World_SetZombieLimits();
  next();
  v.corpsesdetail = Menu_OptionSlider(&p, L"Number of Bodies", c, v.corpsesdetail, 3, 1, 0);
  next();
  const i32 patches = Menu_OptionSliderUnlimited(&p, L"Number of Blood Patches", c, g.numpatches, 4, 1, 0);
  if (patches != g.numpatches) {
    g.numpatches = patches;
    if (patches == 100) BloodLayer_Create();
    World_SetZombieLimits();
  }
  next();
  v.crosshaircolor =
      Menu_ColorPickerRow(&p, L"Crosshair Color", Crosshair_ColorFromSetting(v.crosshaircolor), v.crosshaircolor, 5, 0);
  next();
  g.reloadiconatcursor = Menu_OptionToggle(&p, L"Reload Icon At Cursor", c, g.reloadiconatcursor, 6, 0);
  next();
  g.showsecondaryweapon = Menu_OptionToggle(&p, L"Show Backup Weapon", c, g.showsecondaryweapon, 7, 0);
  next();
  g.defaultmeleeweapon = Menu_DefaultMeleeRow(&p, L"Default Melee Weapon", c, g.defaultmeleeweapon, 8, 0);
  next();
  g.overheadcam = Menu_OptionToggle(&p, L"Overhead Camera", c, g.overheadcam, 9, 0);
  next();
  g.cameranudge = Menu_OptionToggle(&p, L"Camera Nudge", c, g.cameranudge, 10, 0);
  next();
  g.videogui = Menu_OptionToggle(&p, L"Video Gui", c, g.videogui, 11, 0);
  next();
  const u8 cloud = g.steamcloud;
  g.steamcloud = Menu_OptionToggle(&p, L"Steam Cloud", c, cloud, 12, 0);
  if (!cloud && g.steamcloud && Steam_IsRunning()) SettingsScreens_ReloadFromCloud();

  static const wchar_t* const kDescriptions[13] = {
      L"Enables or disables the indicator circle around the player",
      L"Enables or disables shadows (select 'off' on slower PCs)",
      L"Sets the particle (smoke, blood) fx detail (select 'low' on slower PCs)",
      L"Sets the number of simultaneous corpses on screen",
      L"Sets the number of simultaneous blood patches on screen",
      L"Sets the in-game crosshair color",
      L"Displays the reload icon at the cursor position or player position",
      L"Displays the secondary weapon icon above the current weapon",
      L"Sets the starting melee weapon",
      L"Sets camera to top down view",
      L"Enables or disables nudging the camera towards the cursor position",
      L"Enables or disables the gui video background",
      L"Enables or disables remote file storage on Steam Cloud"};
  Describe(kDescriptions, 13);
}
