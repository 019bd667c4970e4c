// The C library's functions the DSP calls, on the argument ranges it uses (one million
// seeded arguments each): prints every result's bits, one function per line as a
// 64-bit FNV-1a hash and, with --values, the results themselves, so that two
// architectures' libraries can be compared (tools/aarch64/compare.py).
//   ambrel-libm-probe [--values FILE]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int count = 1000000;

struct Random
{
    uint64_t state = 2710;
    double next() noexcept // uniform in [0, 1)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double) (state >> 11) / 9007199254740992.0;
    }
};

template <class T>
uint64_t bitsOf (T v)
{
    if constexpr (sizeof (T) == 4)
    {
        uint32_t b;
        std::memcpy (&b, &v, 4);
        return b;
    }
    else
    {
        uint64_t b;
        std::memcpy (&b, &v, 8);
        return b;
    }
}

template <class T, class F, class Arg>
void probe (const char* name, F&& f, Arg&& argument, std::FILE* values)
{
    Random r;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < count; ++i)
    {
        const T y = f (argument (r));
        hash = (hash ^ bitsOf (y)) * 1099511628211ull;
        if (values != nullptr)
            std::fwrite (&y, sizeof y, 1, values);
    }
    std::printf ("%-6s %016llx\n", name, (unsigned long long) hash);
}
} // namespace

int main (int argc, char** argv)
{
    std::FILE* values = nullptr;
    if (argc == 3 && std::string (argv[1]) == "--values")
        values = std::fopen (argv[2], "wb");
    // Single precision: smoothing poles exp(-2 pi f / rate), the Reverb and Tone curves,
    // the fade taper, the pitch ratio, wavetable and resonator angles.
    probe<float> ("expf", [] (float x) { return std::exp (x); }, [] (Random& r) { return (float) (-r.next() * 0.1); }, values);
    probe<float> ("logf", [] (float x) { return std::log (x); }, [] (Random& r) { return (float) (1.0 + r.next() * 80.0); }, values);
    probe<float> ("powf", [] (float x) { return std::pow (16.0f, x); }, [] (Random& r) { return (float) r.next(); }, values);
    probe<float> ("powf2", [] (float x) { return std::pow (1.0594631f, x); }, [] (Random& r) { return (float) (r.next() * 24.0 - 12.0); }, values);
    probe<float> ("sinf", [] (float x) { return std::sin (x); }, [] (Random& r) { return (float) (r.next() * 6.283185307179586); }, values);
    probe<float> ("cosf", [] (float x) { return std::cos (x); }, [] (Random& r) { return (float) (r.next() * 6.283185307179586); }, values);
    // Double precision: one-pole and biquad coefficients, delay alignment, window.
    probe<double> ("exp", [] (double x) { return std::exp (x); }, [] (Random& r) { return -r.next() * 0.5; }, values);
    probe<double> ("pow", [] (double x) { return std::pow (10.0, x); }, [] (Random& r) { return r.next() * 0.3 - 0.15; }, values);
    probe<double> ("sin", [] (double x) { return std::sin (x); }, [] (Random& r) { return r.next() * 3.141592653589793; }, values);
    probe<double> ("cos", [] (double x) { return std::cos (x); }, [] (Random& r) { return r.next() * 3.141592653589793; }, values);
    if (values != nullptr)
        std::fclose (values);
    return 0;
}
