// The path's time units: scripts see its units, playing works in ticks, and
// the ms twins keep times exact across a change of units.
#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

double UnitsToThirds(int units) {
    switch (units) {
    case kUnitsMilliseconds: return 3.0;
    case kUnitsSeconds: return 3000.0;
    default: return 50.0;
    }
}

double ThirdsToUnits(int units) {
    switch (units) {
    case kUnitsMilliseconds: return 1.0 / 3.0;
    case kUnitsSeconds: return 1.0 / 3000.0;
    default: return 0.02;
    }
}

}  // namespace

int32_t ConvertTime(int32_t value, int from, int to) {
    if (from == to) return value;
    // The factor is formed first so that each pair of units rounds alike.
    double converted = value * (UnitsToThirds(from) * ThirdsToUnits(to)) + 0.5;
    if (converted > 2147483647.0) converted = 2147483647.0;
    if (converted < -2147483647.0) converted = -2147483647.0;
    return static_cast<int32_t>(converted);
}

int32_t MsToTicksInUnits(int32_t value, int units) {
    return ConvertTime(ConvertTime(value, kUnitsMilliseconds, units), units, kUnitsTicks);
}

}  // namespace qrvpat
