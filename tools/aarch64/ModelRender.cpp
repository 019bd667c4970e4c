// Renders every model straight through the model frame, without the processor: for
// each algorithm, rate and layout, 0.25 s of seeded noise, then an impulse and its
// tail (1 s in all), in blocks of 512, 37, 1, 480 and 256 samples, Tone and WetLevel
// moving once at the middle. Every output sample goes to OUT/<case>.f32 as raw
// float32 (the left channel, then the right in stereo), to be compared bit for bit
// across builds and architectures.
//   ambrel-model-render OUT
#include "ConcertHallReverb.h"
#include "ModelStartup.h"
#include "PlateReverb3.h"
#include "RoomReverb.h"
#include "ShimmerReverb.h"
#include "SpringReverb.h"
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
enum class Layout
{
    stereo,
    stereoOn,
    mono
};

// The seeded generator of the tests: 32-bit LCG, uniform in [-0.5, 0.5).
std::vector<float> noise (int n, uint32_t seed)
{
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) ((double) (seed >> 8) / 16777216.0 - 0.5);
    }
    return v;
}

template <class Model>
bool render (const char* name, float rate, Layout layout, const std::string& folder)
{
    auto model = std::make_unique<Model>();
    const CommonValues values { layout == Layout::stereoOn ? 1.0f : 0.0f, 0.8f, 0.3f, 0.6f, 0.4f };
    startModel (*model, rate, 512, values);

    const int total = (int) rate;
    auto left = noise (total, 7), right = noise (total, 8);
    for (int i = total / 4; i < total; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.0f;
    left[(size_t) (total / 4)] = 1.0f;
    right[(size_t) (total / 4)] = -0.5f;

    const int blockSizes[] = { 512, 37, 1, 480, 256 };
    for (int start = 0, k = 0; start < total; ++k)
    {
        const int n = std::min (blockSizes[k % 5], total - start);
        if (start <= total / 2 && start + n > total / 2)
        {
            model->setParameter (Model::toneIndex, 1.0f - values.tone);
            model->parameterChanged (Model::toneIndex);
            model->setParameter (Model::wetLevelIndex, 0.5f * values.wetLevel);
            model->parameterChanged (Model::wetLevelIndex);
        }
        if (layout == Layout::mono)
            model->processMonoBlock (left.data() + start, n);
        else
            model->processStereoBlock (left.data() + start, right.data() + start, n);
        start += n;
    }

    static const char* const layoutNames[] = { "stereo", "stereoOn", "mono" };
    const std::string path = folder + "/" + name + "-" + std::to_string ((int) rate) + "-" + layoutNames[(int) layout] + ".f32";
    std::FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite (left.data(), sizeof (float), left.size(), f) == left.size();
    if (layout != Layout::mono)
        ok = ok && std::fwrite (right.data(), sizeof (float), right.size(), f) == right.size();
    return std::fclose (f) == 0 && ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: ambrel-model-render OUT\n");
        return 2;
    }
    juce::MessageManager::getInstance(); // the models' broadcasters expect one
    const std::string folder = argv[1];
    bool ok = true;
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (Layout layout : { Layout::stereo, Layout::stereoOn, Layout::mono })
        {
            ok = render<RoomReverb> ("room", rate, layout, folder) && ok;
            ok = render<ConcertHallReverb> ("hall", rate, layout, folder) && ok;
            ok = render<PlateReverb3> ("plate", rate, layout, folder) && ok;
            ok = render<SpringReverb> ("spring", rate, layout, folder) && ok;
            ok = render<ShimmerReverb> ("shimmer", rate, layout, folder) && ok;
        }
    juce::MessageManager::deleteInstance();
    if (! ok)
        std::fprintf (stderr, "ambrel-model-render: cannot write to %s\n", argv[1]);
    return ok ? 0 : 1;
}
