// The operating-system layer: files and paths, clocks, the application-data
// folder, the small preference store that stands in for the registry, the
// command-line splitter, text conversion and debugger output.
//
// Game data paths arrive Windows-style ("levels\\Gasstation.map"): they are
// mapped below the data folder with "\\" turned into "/" and a
// case-insensitive match per path component when the exact name is missing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// ---- Paths and files -------------------------------------------------------

// The folder game data is read from. Default: "data" beside the executable,
// else "data" in the current folder.
void Sys_SetDataDir(const std::string& dir);
const std::string& Sys_GetDataDir();

// Maps a game path to a host path. Absolute host paths (after the slash
// conversion) are kept; relative ones are placed below the data folder.
// Each component that does not exist is matched ignoring case; components
// that match nothing are kept as given (so the result can be created).
std::string Sys_ResolvePath(std::string_view gamePath);

// True for a single file or folder name that is safe to place below one of
// the game's folders: not empty, no "/" or "\\", not "." or "..", no ":" or
// control characters.
bool Sys_IsSafeName(std::string_view name);

// True when a relative game path stays below its root: no component is "..",
// no drive letter, not absolute.
bool Sys_IsSafeRelativePath(std::string_view gamePath);

// fopen of a resolved game path.
std::FILE* Sys_OpenFile(std::string_view gamePath, const char* mode);

bool Sys_FileExists(std::string_view gamePath);
bool Sys_IsDirectory(std::string_view gamePath);
bool Sys_CreateDirectories(const std::string& hostPath);

// Names (not paths) of the entries of a folder; folders only when
// foldersOnly is set. Empty when the folder cannot be read.
std::vector<std::string> Sys_ListDirectory(std::string_view gamePath, bool foldersOnly);

// Writes a whole file so that a crash mid-write never leaves a half file:
// the bytes go to "<path>.tmp", are flushed, then renamed over the old one.
bool Sys_WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size);

// ---- Application-data folder ------------------------------------------------

// Overrides the application-data folder (the --home option). The game's own
// folder "Korvane" lives below it.
void Sys_SetAppDataOverride(const std::string& dir);
// The application-data folder: $XDG_DATA_HOME, else ~/.local/share, or the
// override. Empty when none can be found.
std::string Sys_GetAppDataDir();
// <app-data>/Korvane, created when missing; empty when it cannot be made.
std::string Sys_GetGameHomeDir();

// ---- Clocks ----------------------------------------------------------------

// Milliseconds since the layer started, wrapping at 2^32 like timeGetTime.
std::uint32_t Sys_TimeGetTime();
// The high-resolution counter and its frequency (ticks per second).
std::uint64_t Sys_QueryPerformanceCounter();
std::uint64_t Sys_QueryPerformanceFrequency();
void Sys_Sleep(std::uint32_t ms);

// A fake clock for tests and reproducible headless runs: while on, both
// clocks read the fake time and advance only when told to.
void Sys_UseFakeClock(bool on, std::uint32_t startMs = 0);
bool Sys_IsFakeClock();
void Sys_AdvanceFakeClock(std::uint32_t ms);

// ---- Preference store (the registry's stand-in) ----------------------------

// DWORD values under a key path such as "Software\\rerorarizir\\TutorialMode\\".
// Kept in "<game home>/registry.txt"; a missing file is an empty store.
bool Sys_RegGetDword(std::string_view key, std::string_view value, std::uint32_t* out);
bool Sys_RegSetDword(std::string_view key, std::string_view value, std::uint32_t data);

// ---- Command line ----------------------------------------------------------

// Splits a command line the way the Windows splitter does: blanks separate
// arguments, double quotes group, backslashes escape quotes.
std::vector<std::wstring> Sys_SplitCommandLine(std::wstring_view line);

// ---- Text ------------------------------------------------------------------

std::string Sys_WideToUtf8(std::wstring_view text);
std::wstring Sys_Utf8ToWide(std::string_view text);
// UTF-16LE for files and packets.
std::u16string Sys_WideToUtf16(std::wstring_view text);
std::wstring Sys_Utf16ToWide(std::u16string_view text);
// 8-bit text of files and object names shown as wide text (each byte one
// character, as the original's widening did).
std::wstring Sys_AnsiToWide(std::string_view text);
std::string Sys_WideToAnsi(std::wstring_view text);
// 8-bit text of unknown encoding (paths, names): valid UTF-8 sequences
// are decoded, every other byte is widened one to one. Nothing is lost.
std::wstring Sys_NarrowToWide(std::string_view text);

// ---- Debugger output -------------------------------------------------------

// Markers for a debugger; they go to stderr.
void Sys_DebugOutput(std::string_view text);
