/*
 * Holds one instance of each of the five reverb models in a single heap block. It keeps their base
 * pointers in `models` and their slot tables in `slots`, both in model-index order. Each operation
 * loops over all five models by index, so every model is prepared, restarted and given each
 * parameter change, not only the selected one.
 */
#include "ModelSet.h"
#include "ConcertHallReverb.h"
#include "PlateReverb3.h"
#include "RoomReverb.h"
#include "ShimmerReverb.h"
#include "SpringReverb.h"

// The models by value, constructed in model-index order and destroyed in reverse.
struct ModelSet::Storage
{
    RoomReverb room;
    ConcertHallReverb hall;
    PlateReverb3 plate;
    SpringReverb spring;
    ShimmerReverb shimmer;
};

// `models` takes addresses inside `storage`, so `storage` must be declared, and thus built, before
// it.
ModelSet::ModelSet()
    : storage (std::make_unique<Storage>()), models { &storage->room, &storage->hall, &storage->plate, &storage->spring,
                                                      &storage->shimmer },
      slots { ModelSlots::of<RoomReverb>(), ModelSlots::of<ConcertHallReverb>(), ModelSlots::of<PlateReverb3>(),
              ModelSlots::of<SpringReverb>(), ModelSlots::of<ShimmerReverb>() }
{
    // This compile-time check fails if the model list and the algorithm table ever differ in
    // length.
    static_assert (std::tuple_size_v<decltype (models)> == Algorithms::count, "one model per algorithm");
}

ModelSet::~ModelSet() = default;

void ModelSet::prepare (float sampleRate, int blockSize)
{
    for (auto* model : models)
    {
        model->setSampleRate (sampleRate);
        model->setBlockSize (blockSize);
        // Rewinding comes after the new rate and block size are set, so each model restarts under
        // the new settings.
        model->rewind();
    }
}

void ModelSet::rewind()
{
    for (auto* model : models)
        model->rewind();
}

void ModelSet::clear()
{
    for (auto* model : models)
        model->clear();
}

void ModelSet::restart (const CommonValues& values)
{
    // Model by model: each is independent, so this equals the step-by-step order
    // across all five.
    for (int m = 0; m < count; ++m)
        restartModel (*models[(size_t) m], slots[(size_t) m], values);
}

// The member pointer picks which slot field to read. The same parameter can sit at a different
// slot number in each model, so each model is looked up through its own table.
void ModelSet::setParameter (int ModelSlots::*slot, float value)
{
    for (int m = 0; m < count; ++m)
        models[(size_t) m]->setParameter (slots[(size_t) m].*slot, value);
}

void ModelSet::postPendingNotices()
{
    for (auto* model : models)
        model->postPendingNotices();
}
