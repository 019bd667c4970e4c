#include "ChirpDownSampleFilter.h"
#include "FilterLanes.h"
#include "RateClass.h"
#include <array>
#include <cstddef>

namespace
{
struct TenthOrderRow
{
    double b[6];  // b0 ... b5; b6 ... b10 mirror b4 ... b0
    double a[10]; // a1 ... a10
};

// One row per sample-rate class (RateClass.h), nominal rates 22050 ... 192000 Hz:
// Chebyshev type I, passband ripple 0.005 (0.0435 dB), -3 dB at 4200 Hz (the
// normalised frequency 4200 / rate in single precision), bilinear with prewarping,
// unity gain at DC. Each value is the double nearest to the decimal given. The poles
// crowd towards z = 1 as the rate rises, so the two highest rows need every digit:
// they carry 17 significant digits of the design, with b0 set so that the stored
// row has unity gain at DC (fourteen digits give +3.9 dB near 3.9 kHz at 192 kHz).
constexpr std::array<TenthOrderRow, numSampleRateClasses> tenthOrderTable { {
    { { 3.5373983210995e-05, 0.00035373983210995, 0.0015918292444948, 0.0042448779853194, 0.0074285364743089,
        0.0089142437691707 },
      { 4.9928364315623, -13.144945229958, 22.945611181331, -28.929547972268, 27.256327520033, -19.330771871598, 10.164426321843,
        -3.791781825671, 0.90839383652365, -0.10677135060528 } }, // 22050 Hz
    { { 1.5651093728517e-05, 0.00015651093728517, 0.00070429921778329, 0.0018781312474221, 0.0032867296829887,
        0.0039440756195864 },
      { 5.5739205943119, -15.743603964598, 28.876736206213, -37.629579689271, 36.139188119917, -25.796603775837, 13.484976114321,
        -4.9383164437749, 1.1455185062865, -0.12826238754681 } }, // 24000 Hz
    { { 4.5544768014936e-08, 4.5544768014936e-07, 2.0495145606721e-06, 5.4653721617923e-06, 9.5644012831366e-06,
        1.1477281539764e-05 },
      { 8.1301313346364, -30.463772722548, 69.175983994749, -105.30271657631, 112.18695601198, -84.660867933674, 44.66502051738,
        -15.761251598688, 3.3586731648786, -0.32820283025242 } }, // 44100 Hz
    { { 2.0125659295892e-08, 2.0125659295892e-07, 9.0565466831516e-07, 2.4150791155071e-06, 4.2263884521374e-06,
        5.0716661425649e-06 },
      { 8.3342958425308, -31.878732777089, 73.617286731197, -113.56976239824, 122.22166911736, -92.879444723504, 49.195552430516,
        -17.377361615325, 3.6958546528553, -0.35937786897688 } }, // 48000 Hz
    { { 5.4784984600091e-11, 5.4784984600091e-10, 2.4653243070041e-09, 6.5741981520109e-09, 1.1504846766019e-08,
        1.3805816119223e-08 },
      { 9.2465590296129, -38.678196528179, 96.372500930558, -158.38405861086, 179.38172273786, -141.78025397954, 77.215166356011,
        -27.72949526289, 5.9292779451823, -0.57322267385037 } }, // 88200 Hz
    { { 2.3926237185078e-11, 2.3926237185078e-10, 1.0766806733285e-09, 2.8711484622093e-09, 5.0245098088663e-09,
        6.0294117706396e-09 },
      { 9.3219570812151, -39.277851093105, 98.498406832411, -162.79183764743, 185.26941884133, -147.03215058807, 80.342025089516,
        -28.926978463641, 6.1967620057507, -0.59975208247826 } }, // 96000 Hz
    { { 6.0407625082636862e-14, 6.0407625082636862e-13, 2.7183431287186588e-12, 7.2489150099164235e-12, 1.2685601267353741e-11,
        1.5222721520824489e-11 },
      { 9.6715927481592399, -42.146145050853349, 108.97289930647017, -185.13503130443442, 215.94239112233055, -175.12852720402711,
        97.509677690698197, -35.672474566463244, 7.7427876162023042, -0.75717035814419398 } }, // 176400 Hz
    { { 2.6172315183148331e-14, 2.6172315183148331e-13, 1.1777541832416749e-12, 3.1406778219777998e-12, 5.4961861884611496e-12,
        6.5954234261533795e-12 },
      { 9.7019613339740989, -42.402737998294953, 109.93681833032051, -187.24793436076692, 218.9203958797319, -177.92709326823686,
        99.263034534747504, -36.378616447018622, 7.908652795256474, -0.77448079973992867 } }, // 192000 Hz
} };

constexpr bool nearlyEqual (double x, double y) noexcept
{
    const double difference = x > y ? x - y : y - x;
    const double magnitude = x > 0.0 ? x : -x;
    return difference <= 1e-12 * magnitude;
}

// The numerator is b0 (1, 10, 45, 120, 210, 252, ...) in every row: catches a mistyped digit.
constexpr bool numeratorsAreBinomial()
{
    constexpr double binomial[6] = { 1.0, 10.0, 45.0, 120.0, 210.0, 252.0 };
    for (const auto& row : tenthOrderTable)
        for (int k = 1; k < 6; ++k)
            if (! nearlyEqual (row.b[k], binomial[k] * row.b[0]))
                return false;
    return true;
}

static_assert (numeratorsAreBinomial(), "tenth-order numerators must be b0 * (1 + z^-1)^10");
} // namespace

TenthOrderLowpass::TenthOrderLowpass()
{
    loadCoefficients (defaultSampleRateClass);
    clear();
}

void TenthOrderLowpass::setSampleRate (float newSampleRate)
{
    ModuleBase::setSampleRate (newSampleRate);
    loadCoefficients (sampleRateClass (newSampleRate));
}

void TenthOrderLowpass::clear()
{
    historyLeft = History {};
    historyRight = History {};
}

void TenthOrderLowpass::loadCoefficients (int rateClass) noexcept
{
    const auto& row = tenthOrderTable[(std::size_t) rateClass];
    for (int k = 0; k < 6; ++k)
        coeffs[b0 + k] = row.b[k];
    coeffs[a0] = 1.0;
    for (int k = 0; k < 10; ++k)
        coeffs[a1 + k] = row.a[k];
}

#if defined(__x86_64__)
namespace
{
__attribute__ ((target ("avx2"), noinline)) void runTwoTenthOrderAvx2 (TenthOrderLowpass& a, double* aLeft, double* aRight,
                                                                       TenthOrderLowpass& b, double* bLeft, double* bRight,
                                                                       int n) noexcept
{
    filter_lanes::runQuadBank (a, aLeft, aRight, b, bLeft, bRight, n);
}
} // namespace
#endif

void filter_lanes::runTwoBlocks (TenthOrderLowpass& a, double* aLeft, double* aRight, TenthOrderLowpass& b, double* bLeft,
                                 double* bRight, int n) noexcept
{
#if defined(__x86_64__)
    if (simd::wide)
        return runTwoTenthOrderAvx2 (a, aLeft, aRight, b, bLeft, bRight, n);
#endif
    runLanes<TenthOrderLanes> (a, aLeft, aRight, b, bLeft, bRight, n);
}
