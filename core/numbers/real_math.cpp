// core/numbers/real_math.cpp: the numeric helpers behind the script functions. Each
// answers the one shared real.
#include <cmath>

#include "core/numbers/numbers.h"
#include "core/numbers/numbers_internal.h"

namespace {

// Computes each helper with the C++ math library and leaves the result in this one double, whose
// address goes back to the caller. SharedRealResult gives the other number routines the same
// storage, so PowerOfTen overwrites these answers too.
double sharedRealResult;

const double* Answer(double value)
{
    sharedRealResult = value;
    return &sharedRealResult;
}

} // namespace

double* SharedRealResult()
{
    return &sharedRealResult;
}

const double* Log2(double x)
{
    static const double kLn2 = std::log(2.0);
    return Answer(std::log(x) / kLn2);
}

const double* Exp2(double x)
{
    return Answer(std::exp(x * std::log(2.0)));
}

const double* Compound(double rate, double periods)
{
    return Answer(std::pow(1 + rate, periods));
}

const double* Annuity(double rate, double periods)
{
    // The formula below would divide 0 by 0 here. A rate of 0.1 over 2 periods takes the other
    // path: (1 - 1 / 1.21) / 0.1, about 1.7355.
    if (rate == 0) {
        return Answer(periods);
    }
    return Answer((1 - 1 / std::pow(1 + rate, periods)) / rate);
}

const double* RoundReal(double x)
{
    const double integerPart = std::trunc(x);
    const double fraction = x - integerPart;
    // The fraction has the sign of x, hence fabs: -2.5 splits into -2 and -0.5 and becomes -3.
    if (std::fabs(fraction) >= 0.5) {
        return Answer(integerPart + (x < 0 ? -1 : 1));
    }
    return Answer(integerPart);
}

const double* LogOfIncremented(double x)
{
    // log1p keeps digits that 1 + x would round away for a small x.
    return Answer(std::log1p(x));
}

const double* ExpMinusOne(double x)
{
    return Answer(std::expm1(x));
}

const double* Power(double x, double y)
{
    return Answer(std::pow(x, y));
}

const double* PowerInt(double x, int16_t y)
{
    return Answer(std::pow(x, static_cast<double>(y)));
}
