/*
 * Coefficient tables and setup for the sixth-order 4.2 kHz low-pass, plus its two-block bank entry
 * point. A constant table holds one coefficient set per sample-rate class. loadCoefficients copies
 * the chosen set into the filter's fields; the constructor calls it with the default class, and
 * setSampleRate with the class of the new rate. A compile-time check confirms that every set's
 * numerator follows the binomial pattern. runTwoBlocks runs two filters' four channels together:
 * as one AVX2 quad bank when simd::wide is set on x86-64, otherwise as two pair banks, and both
 * paths step the same State recursion.
 */
#include "LP4k2_6P.h"
#include "FilterLanes.h"
#include "RateClass.h"
#include <array>
#include <cstddef>

namespace
{
// Only b0 ... b3 are stored, because step reuses them for the mirrored taps x6 ... x4.
struct LP4k2Coefficients
{
    double b0, b1, b2, b3, a1, a2, a3, a4, a5, a6;
};

// One set per sample-rate class (RateClass.h), nominal rates 22050 ... 192000 Hz.
// Passband ripple about 0.04 dB.
constexpr std::array<LP4k2Coefficients, numSampleRateClasses> lp4k2Table { {
    { 0.0032031269886029002, 0.019218761931617999, 0.048046904829044002, 0.064062539772058003, 2.5412466037357002,
      -3.7069606260726999, 3.3401581293760998, -1.9533290945921, 0.68888517907725, -0.11500031879479999 },
    { 0.0020114789844364999, 0.012068873906618999, 0.030172184766548, 0.040229579688729998, 2.8994573542128999, -4.4378894431272,
      4.1326429080746001, -2.4363496123192001, 0.85103878478334005, -0.13763464662833999 },
    { 6.9131042292657006e-05, 0.00041478625375593998, 0.0010369656343898999, 0.0013826208458531, 4.5592383308539999,
      -9.0579390424066997, 9.9729324467518996, -6.3941586188597999, 2.2582323369241002, -0.34272983997022999 },
    { 4.2941216947131999e-05, 0.00025764730168278998, 0.00064411825420696998, 0.00085882433894263004, 4.7010077425238004,
      -9.5526028636445002, 10.690163441303, -6.9289365234552003, 2.4616983208351999, -0.37407835544682 },
    { 1.3368943443132001e-06, 8.0213660658793998e-06, 2.0053415164698998e-05, 2.6737886886265001e-05, 5.3670359191591999,
      -12.117897771516001, 14.725030095437999, -10.152240985747, 3.7642175655518, -0.58623038412381001 },
    { 8.1936174651728004e-07, 4.9161704791037003e-06, 1.2290426197758999e-05, 1.6387234930346001e-05, 5.4254565961449002,
      -12.36360737034, 15.141259705128, -10.506783578138, 3.9158896755321999, -0.61226746747908001 },
    { 2.3548628325098e-08, 1.4129176995059001e-07, 3.5322942487648002e-07, 4.7097256650197002e-07, 5.7075752392811996,
      -13.604282398264001, 17.332359869739001, -12.448011643986, 4.7781454731166004, -0.76578804699912995 },
    { 1.4307026103763e-08, 8.5842156622579002e-08, 2.1460539155645001e-07, 2.8614052207526002e-07, 5.7331932247579003,
      -13.72172262214, 17.547998814094001, -12.646214872192999, 4.8693237770818998, -0.78257923725111 },
} };

// Relative tolerance of 1e-12 of |a|. For example, b0 = 0.0032031269886029002 gives 6 b0 ≈
// 0.0192187619316174, about 1e-18 from b1, well inside the limit of about 1.9e-14. With a = 0,
// only an exact 0 passes.
constexpr bool nearlyEqual (double a, double b) noexcept
{
    const double difference = a > b ? a - b : b - a;
    const double magnitude = a > 0.0 ? a : -a;
    return difference <= 1e-12 * magnitude;
}

// The numerator is b0 (1, 6, 15, 20, 15, 6, 1) in every set: catches a mistyped digit.
constexpr bool numeratorsAreBinomial()
{
    for (const auto& c : lp4k2Table)
        if (! nearlyEqual (c.b1, 6.0 * c.b0) || ! nearlyEqual (c.b2, 15.0 * c.b0) || ! nearlyEqual (c.b3, 20.0 * c.b0))
            return false;
    return true;
}

static_assert (numeratorsAreBinomial(), "LP4k2_6P numerators must be b0 * (1, 6, 15, 20, 15, 6, 1)");
} // namespace

LP4k2_6P::LP4k2_6P()
{
    // Gives usable coefficients even if setSampleRate is never called.
    loadCoefficients (defaultSampleRateClass);
    clear();
}

void LP4k2_6P::setSampleRate (float newSampleRate)
{
    ModuleBase::setSampleRate (newSampleRate);
    // Only the coefficients change; the histories keep their values across the switch.
    loadCoefficients (sampleRateClass (newSampleRate));
}

void LP4k2_6P::clear()
{
    historyLeft = History {};
    historyRight = History {};
}

void LP4k2_6P::loadCoefficients (int rateClass)
{
    // The table is indexed without a check, so rateClass must lie within 0 ...
    // numSampleRateClasses - 1.
    const auto& c = lp4k2Table[(std::size_t) rateClass];
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    b3 = c.b3;
    a0 = 1.0;
    a1 = c.a1;
    a2 = c.a2;
    a3 = c.a3;
    a4 = c.a4;
    a5 = c.a5;
    a6 = c.a6;
}

#if defined(__x86_64__)
namespace
{
// A separate noinline function compiled for AVX2, so the inlined quad bank gets 256-bit
// instructions while the rest of the file stays at the baseline.
__attribute__ ((target ("avx2"), noinline)) void
runTwoSixthOrderBankAvx2 (LP4k2_6P& a, double* aLeft, double* aRight, LP4k2_6P& b, double* bLeft, double* bRight, int n) noexcept
{
    filter_lanes::runQuadBank (a, aLeft, aRight, b, bLeft, bRight, n);
}
} // namespace
#endif

void filter_lanes::runTwoBlocks (LP4k2_6P& a, double* aLeft, double* aRight, LP4k2_6P& b, double* bLeft, double* bRight,
                                 int n) noexcept
{
#if defined(__x86_64__)
    // Takes the AVX2 path only when simd::wide reports processor support.
    if (simd::wide)
        return runTwoSixthOrderBankAvx2 (a, aLeft, aRight, b, bLeft, bRight, n);
#endif
    // The fallback steps each block's two channels as a pair bank, with the two blocks interleaved
    // sample by sample.
    runLanes<SixthOrderLanes> (a, aLeft, aRight, b, bLeft, bRight, n);
}
