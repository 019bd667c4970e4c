// The five reverb models in model-index order (the order of Algorithms::table), each
// with its own parameter slot for every common parameter. The models live in this
// unit's source file, so users of the processor's header neither see the model
// classes nor recompile when one changes.
//
// Threads: construction on the message thread (the models allocate their tables);
// prepare on the preparation path; the rest where the processor's thread rules say.
#pragma once

#include "Algorithms.h"
#include "ModelStartup.h"
#include "ModuleModel.h"
#include <array>
#include <memory>

class ModelSet
{
public:
    static constexpr int count = Algorithms::count;

    ModelSet();
    ~ModelSet();

    // The model at `index`, or null outside 0 .. count - 1 (every call on it is skipped).
    ModuleModel* get (int index) noexcept { return Algorithms::isValid (index) ? models[(size_t) index] : nullptr; }
    // The model's own parameter slots.
    const ModelSlots& slotsOf (int index) const noexcept { return slots[(size_t) index]; }

    // Rate and block size for every model, each rewound to where construction left it
    // (allocates; preparation path).
    void prepare (float sampleRate, int blockSize);
    void rewind();
    // Flushes every model's signal memory (no allocation).
    void clear();
    // clearAndReset, the common values and prepare, model by model.
    void restart (const CommonValues& values);
    // The same setting on every model, in model-index order, at each model's own slot.
    void setParameter (int ModelSlots::*slot, float value);
    // Message thread: the models' queued channel-arrangement notices.
    void postPendingNotices();

private:
    struct Storage;
    std::unique_ptr<Storage> storage;
    std::array<ModuleModel*, count> models {};
    std::array<ModelSlots, count> slots {};

    JUCE_DECLARE_NON_COPYABLE (ModelSet)
};
