#pragma once
// Mixes the voices of every audio source into stereo float frames at the output rate. Knows no
// device: the SDL audio callback drives it, and tests render frames into a buffer.
//
// Each source has at most one voice of its own clip (play cuts the previous one) and any number of
// one-shots over it. Pitch resamples; a voice lasts exactly its clip's frames divided by the step.
// Volume changes glide over one frame period, so that a fade driven by per-frame SetVolume calls is
// a smooth line that ends exactly at its last target. Not thread-safe: the owner locks.
//
// While a voice speaks (a word, a letter, an instruction, a verse), the effects and the music go
// down under it and come back up after it. The sum is not limited here: the output's Limiter
// keeps it below full scale.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/ClipSamples.h"

namespace zv {

enum class ClipKind { Effect, Speech, Music };
// What a clip is, by where it lies: "Music/..." is music; the spoken words and phrases are under
// "Sound/en/", "Sound/ru/" and "Sound/Letters/", directly in "Sound/" (the pictures' words) or
// named "word" (a letter scene's word); everything else is an effect.
ClipKind KindOfClip(const std::string& path);

class Mixer {
 public:
  explicit Mixer(int outputRate);
  int rate() const { return rate_; }

  void Play(std::uint64_t source, std::shared_ptr<const ClipSamples> clip, float volume, float pitch, bool loop,
            double delaySeconds, ClipKind kind = ClipKind::Effect);
  void OneShot(std::uint64_t source, std::shared_ptr<const ClipSamples> clip, float volume, float pitch,
               ClipKind kind = ClipKind::Effect);
  // Ends the source's own clip and its one-shots.
  void Stop(std::uint64_t source);
  // The volume of the source's own clip.
  void SetVolume(std::uint64_t source, float volume);
  void SetPaused(std::uint64_t source, bool paused);

  // Adds nothing to `out`: overwrites `frames` stereo frames (interleaved L, R).
  void Render(float* out, int frames);

  bool Playing(std::uint64_t source) const;
  std::size_t voiceCount() const { return voices_.size(); }
  // The sources that have voices, for the owner to check that they still exist.
  std::vector<std::uint64_t> Sources() const;

  // Frames over which a volume change glides (one frame at 60 fps), and over which a cut voice fades
  // out instead of clicking.
  int rampFrames() const { return ramp_; }
  int releaseFrames() const { return release_; }

  // The level of effects and music under speech, and how fast they go down and come back.
  static constexpr float kDuckLevel = 0.4f;  // about -8 dB
  static constexpr float kDuckDownSeconds = 0.08f;
  static constexpr float kDuckUpSeconds = 0.4f;
  // The gain on effects and music now (1 when nothing speaks, kDuckLevel under speech).
  float duckGain() const { return duck_; }

 private:
  struct Voice {
    std::uint64_t source = 0;
    bool oneShot = false;
    ClipKind kind = ClipKind::Effect;
    std::shared_ptr<const ClipSamples> clip;
    double pos = 0;           // in clip frames
    double step = 1;          // clip frames per output frame
    long long delay = 0;      // output frames before it starts
    bool loop = false;
    bool paused = false;
    float gain = 1;           // the volume now
    float target = 1;         // the volume it glides to
    float gainStep = 0;
    int rampLeft = 0;
    int releaseLeft = -1;     // >= 0: fading out, then removed
  };
  // Mixes one voice into out; false when it has ended.
  bool Mix(Voice& v, float* out, int frames);
  // Whether a speech voice is heard in the coming `frames`.
  bool Speaking(int frames) const;
  void Release(Voice& v);
  double Step(const ClipSamples& c, float pitch) const;

  int rate_;
  int ramp_;
  int release_;
  std::vector<Voice> voices_;
  std::vector<float> under_;  // the effects and music of one render, before they are ducked
  float duck_ = 1;
  float duckDown_, duckUp_;   // the duck gain's change per frame
};

}  // namespace zv
