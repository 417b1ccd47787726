#pragma once
// PlayerSettings: how the player set the game up on this device: sound, display and graphics.
// They live in the saved progress under keys of their own ("Settings." and the field's name,
// see kKeys in the .cpp), never in the game's keys, so the game's readers and writers of the
// progress never see them. Volumes and the resolution scale are whole percents (the store keeps
// ints). A player who never chose a resolution scale gets kSoftwareResolutionScale when the
// window's GL is a software rasteriser (no graphics card): there the 3D scene's pixels are the
// frame's cost, and half the size per side draws a quarter of them; the UI stays sharp.
//
// Load reads what was saved; a key that was never written reads as its default, and a stored
// value out of range (the file edited, or damaged) is logged naming the key and replaced by
// the default. Apply hands everything to the platform at once: the audio system's volumes, the
// window's fullscreen and vertical sync, the frame-rate cap, and the renderer's resolution
// scale and effects. Start-up loads and applies them before the first scene (Boot), and the
// settings panel saves and applies every change as it is made.

#include "platform/engine/Event.h"

namespace ra::game {

struct PlayerSettings {
  static constexpr int kFrameRateCaps[] = {30, 60, 120, 0};  // 0: no cap
  static constexpr int kResolutionScales[] = {50, 75, 100};  // percent
  static constexpr int kSoftwareResolutionScale = 50;        // the default on software GL

  int masterVolume = 100;  // percent
  int musicVolume = 70;
  int effectsVolume = 100;
  bool mute = false;
  bool fullscreen = false;
  bool vsync = true;
  int frameRateCap = 60;      // one of kFrameRateCaps
  int resolutionScale = 100;  // one of kResolutionScales; Load's default depends on the GL
  bool effects = true;        // particles and trails drawn

  // Raised when a setting was saved from outside the settings panel (F11), so an open panel
  // shows it.
  static inline Event<> OnChanged;

  static PlayerSettings Load();
  void Save() const;
  void Apply() const;
  // F11: the saved fullscreen setting flipped, saved and applied.
  static void ToggleFullscreen();

  bool operator==(const PlayerSettings&) const = default;
};

}  // namespace ra::game
