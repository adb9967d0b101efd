#include "feedback/sound_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <variant>
#include <vector>

namespace tapwright::sound_clips {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

std::size_t SampleCount(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

double TimeOf(std::size_t index) { return static_cast<double>(index) / kSampleRate; }

/// White noise in -1..1 as a pure function of the sample index, so every build of a clip gives
/// the same samples without any random source.
float Noise(std::size_t index, std::uint32_t seed) {
  std::uint32_t x = static_cast<std::uint32_t>(index) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<float>(x / 2147483648.0 - 1.0);
}

/// Note frequency in Hz from a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

/// The first sample later than `seconds` into a sound.
std::size_t FirstSampleAfter(double seconds) {
  if (seconds < 0.0) return 0;
  std::size_t index = static_cast<std::size_t>(seconds * kSampleRate);
  index -= std::min<std::size_t>(index, 1);  // the product may have rounded up past it
  while (TimeOf(index) <= seconds) ++index;
  return index;
}

/// A point on the unit circle that a sinusoid is read from: turning it by a fixed step every
/// sample gives the sine and cosine of a steadily growing angle for one complex multiply, with
/// no sin or cos per sample.
struct Phasor {
  double re = 1.0;
  double im = 0.0;

  static Phasor At(double angle) { return {std::cos(angle), std::sin(angle)}; }
  /// A turn by an angle so small (a thousandth of a radian or less, as a glide's change per
  /// sample is) that a few terms of its series give it to double precision.
  static Phasor Tiny(double angle) {
    const double squared = angle * angle;
    return {1.0 - squared * (0.5 - squared / 24.0), angle * (1.0 - squared / 6.0)};
  }

  void TurnBy(const Phasor& step) {
    const double turnedRe = re * step.re - im * step.im;
    im = re * step.im + im * step.re;
    re = turnedRe;
  }
  /// Rounding in the turns slowly moves the point off the circle; this puts it back.
  void Renormalise() {
    const double length = std::hypot(re, im);
    re /= length;
    im /= length;
  }
};

// Envelopes, cutoffs and the end taper are produced sample by sample: Next() gives the value at
// the next sample of the sound's own time, starting at 0, mostly for a multiply or two rather
// than an exp or a cos.

/// A fixed value.
struct Constant {
  double value;
  double Next() const { return value; }
};

/// Any function of the sound's own time in seconds, evaluated at every sample: for a curve that
/// is not worth a recurrence of its own.
template <class Function>
struct OverTime {
  Function function;
  std::size_t index = 0;
  double Next() { return function(TimeOf(index++)); }
};
template <class Function>
OverTime(Function) -> OverTime<Function>;

/// Amplitude over a note's life: a linear rise over `attack` seconds, then an exponential decay
/// with the time constant `decay` seconds, which is a constant factor per sample.
class Pluck {
 public:
  Pluck(double attack, double decay)
      : risePerSample_(1.0 / (attack * kSampleRate)), fallPerSample_(std::exp(-1.0 / (decay * kSampleRate))) {}

  double Next() {
    const double rise = std::min(static_cast<double>(index_++) * risePerSample_, 1.0);
    const double value = rise * decayed_;
    decayed_ *= fallPerSample_;
    return value;
  }

 private:
  double risePerSample_;
  double fallPerSample_;
  double decayed_ = 1.0;
  std::size_t index_ = 0;
};

/// Attack, hold and release of a pad chord over `length` seconds, with half-cosine ramps so that
/// no note ever clicks.
class Pad {
 public:
  Pad(double length, double attack, double release)
      : attackEnd_(FirstSampleAfter(attack)), releaseStart_(std::max(attackEnd_, FirstSampleAfter(length - release))),
        attackStep_(Phasor::At(std::numbers::pi / (attack * kSampleRate))),
        releaseStep_(Phasor::At(std::numbers::pi / (release * kSampleRate))),
        // The release starts between two samples: aim at where the first one falls in it.
        releaseRamp_(Phasor::At(std::numbers::pi * (TimeOf(releaseStart_) - (length - release)) / release)) {}

  double Next() {
    const std::size_t index = index_++;
    if (index < attackEnd_) return 0.5 - 0.5 * Advance(attackRamp_, attackStep_);
    if (index < releaseStart_) return 1.0;
    return 0.5 + 0.5 * Advance(releaseRamp_, releaseStep_);
  }

 private:
  /// The ramp's cosine now, turning it on for the next sample.
  static double Advance(Phasor& ramp, const Phasor& step) {
    const double cosine = ramp.re;
    ramp.TurnBy(step);
    return cosine;
  }

  std::size_t attackEnd_;
  std::size_t releaseStart_;
  Phasor attackStep_;
  Phasor releaseStep_;
  Phasor attackRamp_;
  Phasor releaseRamp_;
  std::size_t index_ = 0;
};

/// Gain that ramps a sound of `length` seconds down to silence over its last few milliseconds,
/// so a note cut off before it has died away does not click.
class EndTaper {
 public:
  explicit EndTaper(double length)
      : length_(length), taper_(std::min(0.005, length)), taperStart_(FirstSampleAfter(length - taper_)) {}

  double Next() {
    const std::size_t index = index_++;
    if (index < taperStart_) return 1.0;
    const double intoTaper = TimeOf(index) - (length_ - taper_);
    return 0.5 + 0.5 * std::cos(std::numbers::pi * intoTaper / taper_);
  }

 private:
  double length_;
  double taper_;
  std::size_t taperStart_;
  std::size_t index_ = 0;
};

/// A partial of a tone: a multiple of the fundamental and its weight.
struct Partial {
  double ratio;
  double weight;
};

/// A tone added into `out` from `start` seconds for `length` seconds. Its frequency glides
/// exponentially from `freq` to `freqEnd`; `envelope` shapes it. With `wrap` the samples run
/// round the end of the buffer back to its start, which keeps a loop seamless.
struct Tone {
  double start = 0.0;
  double length = 0.1;
  double freq = 440.0;
  double freqEnd = 0.0;  // 0: no glide
  double amplitude = 1.0;
  std::vector<Partial> partials{{1.0, 1.0}};
  std::variant<Pluck, Pad> envelope;
  bool wrap = false;
};

/// Tones are made a block of samples at a time: long enough that a glide's table of turns
/// (below) is cheap to make again for each block, short enough for the block to stay in cache.
constexpr std::size_t kBlock = 1024;
using Block = std::array<double, kBlock>;

/// One partial of a tone, whose frequency changes by the factor `glideStep` per sample.
///
/// Each sample of a block is the phasor at the block's start turned by a table of turns, one to
/// each sample of the block: no sample waits on the one before, so the compiler can do several
/// at once. At a steady frequency the turns are the same for every block and the table is made
/// once. In a glide it is made again for each block, the step changing by a tiny turn
/// (Phasor::Tiny) every sample and re-aimed from its exact angle after each block, so that
/// rounding never builds up.
class PartialVoice {
 public:
  PartialVoice(const Partial& partial, double freq, double glideStep)
      : weight_(partial.weight), glideStep_(glideStep), angle_(kTwoPi * freq * partial.ratio / kSampleRate),
        step_(Phasor::At(angle_)) {
    MakeTurns();
  }

  /// Adds the partial's next block of samples into `sum`.
  void AddNextBlock(Block& sum) {
    const Phasor start = start_;
    const double weight = weight_;
    for (std::size_t i = 0; i < kBlock; ++i) sum[i] += weight * (start.re * turnsIm_[i] + start.im * turnsRe_[i]);
    start_.TurnBy(blockTurn_);
    start_.Renormalise();
    if (Glides()) MakeTurns();
  }

 private:
  bool Glides() const { return glideStep_ != 1.0; }

  void MakeTurns() {
    Phasor turn;
    for (std::size_t i = 0; i < kBlock; ++i) {
      turnsRe_[i] = turn.re;
      turnsIm_[i] = turn.im;
      turn.TurnBy(step_);
      if (Glides()) {
        const double change = angle_ * (glideStep_ - 1.0);
        angle_ += change;
        step_.TurnBy(Phasor::Tiny(change));
      }
    }
    blockTurn_ = turn;
    if (Glides()) step_ = Phasor::At(angle_);
  }

  double weight_;
  double glideStep_;
  double angle_;  // radians per sample, at the sample the turns have reached
  Phasor step_;   // a turn by angle_
  Phasor start_;  // at the start of the next block
  Block turnsRe_;
  Block turnsIm_;
  Phasor blockTurn_;  // over a whole block
};

/// Adds `samples` into `out` from `at` on, with `wrap` running round its end back to its start;
/// gives where they ended (the size of `out` once they ran off its end).
std::size_t AddAt(Samples& out, std::size_t at, const double* samples, std::size_t count, bool wrap) {
  while (count > 0 && at < out.size()) {
    const std::size_t run = std::min(count, out.size() - at);
    float* const into = out.data() + at;
    for (std::size_t i = 0; i < run; ++i) into[i] += static_cast<float>(samples[i]);
    samples += run;
    count -= run;
    at += run;
    if (at == out.size() && wrap) at = 0;
  }
  return at;
}

template <class Envelope>
void AddShapedTone(Samples& out, const Tone& tone, Envelope envelope) {
  const std::size_t count = SampleCount(tone.length);
  const double glideEnd = tone.freqEnd > 0.0 ? tone.freqEnd : tone.freq;
  // An exponential glide is a constant factor per sample.
  const double glideStep = std::pow(glideEnd / tone.freq, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
  std::vector<PartialVoice> voices;
  voices.reserve(tone.partials.size());
  for (const Partial& partial : tone.partials) voices.emplace_back(partial, tone.freq, glideStep);
  EndTaper taper(tone.length);
  const double amplitude = tone.amplitude;
  Block block;
  std::size_t at = tone.wrap && !out.empty() ? SampleCount(tone.start) % out.size() : SampleCount(tone.start);
  for (std::size_t done = 0; done < count && at < out.size(); done += kBlock) {
    block.fill(0.0);
    for (PartialVoice& voice : voices) voice.AddNextBlock(block);
    const std::size_t length = std::min(kBlock, count - done);
    for (std::size_t i = 0; i < length; ++i) block[i] *= amplitude * envelope.Next() * taper.Next();
    at = AddAt(out, at, block.data(), length, tone.wrap);
  }
}

void AddTone(Samples& out, const Tone& tone) {
  std::visit([&](const auto& envelope) { AddShapedTone(out, tone, envelope); }, tone.envelope);
}

/// Chamberlin state-variable filter; Band() gives the band-pass output.
class Filter {
 public:
  /// One sample in; cutoff in Hz (kept well below a sixth of the rate, where it stays stable).
  void Process(float in, double cutoff, double damping) {
    if (cutoff != cutoff_) {
      cutoff_ = cutoff;
      tuning_ = 2.0 * std::sin(std::numbers::pi * std::min(cutoff, 6000.0) / kSampleRate);
    }
    low_ += tuning_ * band_;
    high_ = in - low_ - damping * band_;
    band_ += tuning_ * high_;
  }
  float Low() const { return static_cast<float>(low_); }
  float Band() const { return static_cast<float>(band_); }
  float High() const { return static_cast<float>(high_); }

 private:
  double cutoff_ = std::numeric_limits<double>::quiet_NaN();  // Hz; the tuning is worked out again only when it changes
  double tuning_ = 0.0;
  double low_ = 0.0;
  double band_ = 0.0;
  double high_ = 0.0;
};

enum class Pass { Low, Band, High };

/// Filtered noise added into `out` from `start` for `length` seconds; `cutoff` (Hz) and
/// `envelope` follow the burst's own time.
template <class Cutoff, class Envelope>
void AddNoise(Samples& out, double start, double length, std::uint32_t seed, Pass pass, double damping, Cutoff cutoff,
              Envelope envelope) {
  Filter filter;
  const std::size_t first = SampleCount(start);
  const std::size_t count = std::min(SampleCount(length), out.size() - std::min(first, out.size()));
  EndTaper taper(length);
  for (std::size_t i = 0; i < count; ++i) {
    filter.Process(Noise(i, seed), cutoff.Next(), damping);
    const float filtered = pass == Pass::Low ? filter.Low() : pass == Pass::Band ? filter.Band() : filter.High();
    out[first + i] += static_cast<float>(envelope.Next() * taper.Next()) * filtered;
  }
}

/// Smooth ramps at both ends, so the clip starts and ends at silence.
void FadeEnds(Samples& out, double fadeIn, double fadeOut) {
  const std::size_t in = std::min(SampleCount(fadeIn), out.size());
  const std::size_t outCount = std::min(SampleCount(fadeOut), out.size());
  for (std::size_t i = 0; i < in; ++i) {
    const double k = 0.5 - 0.5 * std::cos(std::numbers::pi * i / in);
    out[i] = static_cast<float>(out[i] * k);
  }
  for (std::size_t i = 0; i < outCount; ++i) {
    const double k = 0.5 - 0.5 * std::cos(std::numbers::pi * i / outCount);
    out[out.size() - 1 - i] = static_cast<float>(out[out.size() - 1 - i] * k);
  }
}

/// Scales the clip so that its loudest sample is `peak` (below 1: no clipping).
void Normalise(Samples& out, float peak) {
  float loudest = 0.0f;
  for (float s : out) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0.0f) return;
  for (float& s : out) s *= peak / loudest;
}

/// An effect clip: synthesised, faded at both ends and brought to its loudness.
Samples Effect(double seconds, float peak, double fadeOut, const std::function<void(Samples&)>& synth) {
  Samples out(SampleCount(seconds), 0.0f);
  synth(out);
  FadeEnds(out, 0.002, fadeOut);
  Normalise(out, peak);
  return out;
}

// ---- the effects --------------------------------------------------------------------------

// Air rushing past: band-passed noise whose band sweeps up and back down as it swells and fades.
Samples Send() {
  constexpr double kLength = 0.28;
  return Effect(kLength, 0.6f, 0.06, [](Samples& out) {
    AddNoise(
        out, 0.0, kLength, 11, Pass::Band, 0.6,
        OverTime{[](double t) { return 500.0 + 2600.0 * std::sin(std::numbers::pi * std::min(t / kLength, 1.0)); }},
        OverTime{[](double t) { return std::pow(std::sin(std::numbers::pi * std::min(t / kLength, 1.0)), 2.0); }});
  });
}

// A box sliding home: a low drop in pitch with a soft knock on top.
Samples Box() {
  return Effect(0.32, 0.85f, 0.08, [](Samples& out) {
    AddTone(out, {.length = 0.32, .freq = 120.0, .freqEnd = 55.0, .envelope = Pluck(0.003, 0.08)});
    AddTone(out, {.length = 0.12, .freq = 240.0, .freqEnd = 180.0, .amplitude = 0.35,
                  .envelope = Pluck(0.001, 0.025)});
    AddNoise(out, 0.0, 0.05, 23, Pass::Low, 1.0, Constant{900.0}, Pluck(0.0005, 0.012));
  });
}

/// Glassy partials of cracking ice, a little out of tune with one another.
const std::vector<Partial> kIcePartials = {{1.0, 1.0}, {1.47, 0.6}, {2.09, 0.35}};

// A sharp crack: a burst of bright noise with a brief glassy ring.
Samples IceOne() {
  return Effect(0.22, 0.7f, 0.05, [](Samples& out) {
    AddNoise(out, 0.0, 0.22, 31, Pass::High, 1.2, Constant{2500.0}, Pluck(0.0008, 0.03));
    AddTone(out, {.length = 0.22, .freq = 2900.0, .amplitude = 0.25, .partials = kIcePartials,
                  .envelope = Pluck(0.001, 0.05)});
  });
}

// The ice breaking: a heavier crack followed by shards tinkling down.
Samples IceTwo() {
  constexpr double kLength = 0.5;
  return Effect(kLength, 0.8f, 0.08, [](Samples& out) {
    AddNoise(out, 0.0, kLength, 37, Pass::High, 1.0, Constant{1800.0}, Pluck(0.0008, 0.06));
    AddNoise(out, 0.0, 0.12, 41, Pass::Low, 1.0, Constant{700.0}, Pluck(0.001, 0.03));
    const double shards[][2] = {{0.06, 3400.0}, {0.11, 4600.0}, {0.17, 3900.0}, {0.24, 5200.0}, {0.31, 4200.0}};
    for (const auto& shard : shards) {
      AddTone(out, {.start = shard[0], .length = kLength - shard[0], .freq = shard[1], .amplitude = 0.3,
                    .partials = kIcePartials, .envelope = Pluck(0.001, 0.035)});
    }
  });
}

// A dull, muffled crack: ice that will not give.
Samples IceThree() {
  return Effect(0.25, 0.7f, 0.06, [](Samples& out) {
    AddNoise(out, 0.0, 0.25, 43, Pass::Band, 1.0, Constant{1200.0}, Pluck(0.001, 0.04));
    AddTone(out, {.length = 0.25, .freq = 620.0, .freqEnd = 480.0, .amplitude = 0.5,
                  .envelope = Pluck(0.002, 0.05)});
  });
}

/// A bell: bright partials that die away quickly.
const std::vector<Partial> kBellPartials = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}, {4.2, 0.05}};

// Two quick bright notes, a rising fourth.
Samples Coin() {
  return Effect(0.42, 0.7f, 0.1, [](Samples& out) {
    AddTone(out, {.length = 0.42, .freq = Note(83), .partials = kBellPartials, .envelope = Pluck(0.002, 0.07)});
    AddTone(out, {.start = 0.07, .length = 0.35, .freq = Note(88), .partials = kBellPartials,
                  .envelope = Pluck(0.002, 0.12)});
  });
}

// A rising major arpeggio that settles on a ringing chord.
Samples Success() {
  constexpr double kLength = 1.3;
  return Effect(kLength, 0.8f, 0.3, [](Samples& out) {
    const double steps[][2] = {{0.0, 72}, {0.11, 76}, {0.22, 79}};
    for (const auto& step : steps) {
      AddTone(out, {.start = step[0], .length = kLength - step[0], .freq = Note(static_cast<int>(step[1])), .amplitude = 0.8,
                    .partials = kBellPartials, .envelope = Pluck(0.003, 0.15)});
    }
    for (int note : {84, 79, 76}) {
      AddTone(out, {.start = 0.36, .length = kLength - 0.36, .freq = Note(note), .amplitude = 0.6,
                    .partials = kBellPartials, .envelope = Pluck(0.004, 0.35)});
    }
  });
}

/// A soft, hollow timbre: odd partials only, falling away like a triangle wave.
const std::vector<Partial> kSoftPartials = {{1.0, 1.0}, {3.0, 0.11}, {5.0, 0.04}};

// Four notes sinking by semitones, the last one held and wavering.
Samples Fail() {
  constexpr double kLength = 1.1;
  return Effect(kLength, 0.7f, 0.25, [](Samples& out) {
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
      const double start = 0.2 * i;
      const bool last = i == 3;
      AddTone(out, {.start = start, .length = kLength - start, .freq = Note(notes[i]),
                    .freqEnd = last ? Note(notes[i]) * 0.97 : 0.0, .partials = kSoftPartials,
                    .envelope = Pluck(0.01, last ? 0.35 : 0.12)});
    }
  });
}

// A tiny click.
Samples Select() {
  return Effect(0.06, 0.6f, 0.02, [](Samples& out) {
    AddTone(out, {.length = 0.06, .freq = 1800.0, .freqEnd = 1500.0, .envelope = Pluck(0.0005, 0.012)});
    AddNoise(out, 0.0, 0.01, 53, Pass::High, 1.0, Constant{3000.0}, Pluck(0.0002, 0.002));
  });
}

/// A soft buzz: a square wave's first odd harmonics.
const std::vector<Partial> kBuzzPartials = {{1.0, 1.0}, {3.0, 0.33}, {5.0, 0.2}, {7.0, 0.14}, {9.0, 0.11}};

// Two short low buzzes: no.
Samples Wrong() {
  return Effect(0.32, 0.6f, 0.03, [](Samples& out) {
    for (double start : {0.0, 0.17}) {
      AddTone(out, {.start = start, .length = 0.12, .freq = 140.0, .partials = kBuzzPartials,
                    .envelope = Pad(0.12, 0.01, 0.04)});
    }
  });
}

// ---- the music ----------------------------------------------------------------------------

// Four bars at 120 beats a minute over C, A minor, F and G: a soft pad, a plucked arpeggio in
// eighths and a round bass. Every note is written round the end of the buffer, so the tails of
// the last bar sound under the first and the loop has no seam.
Samples Music() {
  constexpr double kBeat = 0.5;
  constexpr double kBar = 4 * kBeat;
  constexpr int kBars = 4;
  Samples out(SampleCount(kBar * kBars), 0.0f);
  const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  const std::vector<Partial> warm = {{1.0, 1.0}, {2.0, 0.15}, {3.0, 0.05}};
  for (int bar = 0; bar < kBars; ++bar) {
    const double barStart = bar * kBar;
    for (int note : chords[bar]) {
      AddTone(out, {.start = barStart, .length = kBar + 0.4, .freq = Note(note), .amplitude = 0.18, .partials = warm,
                    .envelope = Pad(kBar + 0.4, 0.35, 0.6), .wrap = true});
    }
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int note = chords[bar][arpeggio[eighth]] + 12;
      AddTone(out, {.start = barStart + eighth * kBeat / 2, .length = 0.9, .freq = Note(note), .amplitude = 0.22,
                    .partials = kBellPartials, .envelope = Pluck(0.004, 0.22), .wrap = true});
    }
    for (int beat : {0, 2}) {
      AddTone(out, {.start = barStart + beat * kBeat, .length = 1.0, .freq = Note(chords[bar][0] - 24),
                    .amplitude = 0.45, .partials = warm, .envelope = Pluck(0.01, 0.3), .wrap = true});
    }
  }
  Normalise(out, 0.5f);
  return out;
}

struct Recipe {
  std::string_view name;
  Samples (*synthesise)();
};

constexpr Recipe kRecipes[] = {
    {"send", Send},       {"box", Box},         {"ice-one", IceOne}, {"ice-two", IceTwo},
    {"ice-three", IceThree}, {"coin", Coin},    {"success", Success}, {"fail", Fail},
    {"select", Select},   {"wrong", Wrong},     {"music", Music},
};

}  // namespace

std::string ResourcePath(std::string_view name) { return "sounds/" + std::string(name); }

std::shared_ptr<const platform::AudioClip> Build(std::string_view name) {
  const auto recipe = std::find_if(std::begin(kRecipes), std::end(kRecipes),
                                   [name](const Recipe& r) { return r.name == name; });
  if (recipe == std::end(kRecipes)) return nullptr;
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = kSampleRate;
  const Samples synthesised = recipe->synthesise();
  clip->samples.resize(synthesised.size());
  std::transform(synthesised.begin(), synthesised.end(), clip->samples.begin(), platform::AudioClip::FromUnit);
  return clip;
}

void RegisterAll(platform::Resources& resources) {
  for (std::string_view name : kNames) resources.RegisterClip(ResourcePath(name), Build(name));
}

}  // namespace tapwright::sound_clips
