// tests/e2e/effect_stack_fixture.h: a stack whose cards show visual effects
// back to back on the real clock, and the processor time of the player's
// runs of it, for the processor-time checks and the effect benchmark.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kEffectTicksPerSecond = 60;
// Each effect takes its default 1.5 s, or a little more.
extern const std::vector<std::string> kEffectMix;

// A card for each effect, red and blue in turn. With effects, each card's
// idle goes on to the next card through its effect and names card 1 by the
// effects run so far and the ticks they took; without, the cards stand still.
// A stack told to quit after some effects quits when it has run them, or at
// its first idle when it stands still. Answers the stack's path.
std::string BuildEffectStack(const std::filesystem::path& folder, bool isWithEffects,
                             const std::vector<std::string>& effects = kEffectMix, int quitAfterRuns = -1);

// The effects a run showed and the ticks they took, from card 1's name;
// false when the name holds no such count.
bool EffectsRun(const std::string& stack, int& runs, int& ticks);

// One run's processor time, seconds, on the real clock at 800x600x8. The
// input script ends a headless run; in a window (its settings given) the
// stack quits by itself. exitStatus is the player's.
double EffectRunSeconds(const std::string& stack, const std::vector<std::string>& window, int& exitStatus);
