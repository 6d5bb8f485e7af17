#include "effects/LayerKinds.h"

#include "effects/finishing/AgedPaint.h"
#include "effects/finishing/CanvasEffect.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SmudgeEffect.h"
#include "layers/LayerRegistry.h"

std::vector<std::unique_ptr<Layer>> makeEveryLayerKind()
{
    std::vector<std::unique_ptr<Layer>> kinds;
    kinds.push_back (std::make_unique<CanvasEffect>());
    kinds.push_back (std::make_unique<CanvasEffectV2>());
    kinds.push_back (std::make_unique<QuellaroEffect>());
    kinds.push_back (std::make_unique<GardenQuellaroEffect>());
    kinds.push_back (std::make_unique<ImpressionEffect>());
    kinds.push_back (std::make_unique<OriginalLayer>());
    kinds.push_back (std::make_unique<SmudgeEffect>());
    kinds.push_back (std::make_unique<AgedPaint>());
    kinds.push_back (std::make_unique<QuellaroSignatureLayer>());
    return kinds;
}

const LayerTypes& layerTypes()
{
    static const LayerTypes types = [] {
        LayerTypes t;
        auto add = [&] (std::unique_ptr<Layer> prototype, bool inMenu) {
            if (inMenu)
                t.offered.push_back (prototype.get());
            const Layer* kept = prototype.get();
            registerEffectPrototype (std::move (prototype));
            return kept;
        };
        // Stored stacks name both canvas classes; the menu offers neither.
        add (std::make_unique<CanvasEffect>(), false);
        t.canvas = add (std::make_unique<CanvasEffectV2>(), false);
        add (std::make_unique<QuellaroEffect>(), true);
        add (std::make_unique<GardenQuellaroEffect>(), true);
        add (std::make_unique<ImpressionEffect>(), true);
        add (std::make_unique<OriginalLayer>(), true);
        add (std::make_unique<SmudgeEffect>(), true);
        add (std::make_unique<AgedPaint>(), true);
        add (std::make_unique<QuellaroSignatureLayer>(), true);
        return t;
    }();
    return types;
}
