/*
 * Builds one default-constructed layer of each listed kind and passes their ownership to the
 * caller in a fixed order.
 */
#include "effects/LayerKinds.h"

#include "effects/finishing/CanvasEffect.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SmudgeEffect.h"

std::vector<std::unique_ptr<Layer>> makeEveryLayerKind()
{
    // Each call makes new objects and keeps none, so the push order below is the only thing that
    // decides a kind's position in the result.
    std::vector<std::unique_ptr<Layer>> kinds;
    kinds.push_back (std::make_unique<CanvasEffect>());
    kinds.push_back (std::make_unique<CanvasEffectV2>());
    kinds.push_back (std::make_unique<QuellaroEffect>());
    kinds.push_back (std::make_unique<GardenQuellaroEffect>());
    kinds.push_back (std::make_unique<ImpressionEffect>());
    kinds.push_back (std::make_unique<OriginalLayer>());
    kinds.push_back (std::make_unique<SmudgeEffect>());
    kinds.push_back (std::make_unique<QuellaroSignatureLayer>());
    return kinds;
}
