#pragma once

#include "document/GenericAppDocumentHost.h"

#include <map>
#include <vector>

// The application component as the document view sees it: a host type, settings by key
// and a layer stack that tests may set.
class FakeDocumentHost : public GenericAppDocumentHost
{
public:
    bool isHost (int type) const override
    {
        if (type == 0)
            return hostType == 0;
        if (type == 1)
            return hostType != 0 && hostType != 5 && hostType != 6 && hostType != 7;
        if (type == 7)
            return hostType >= 5 && hostType <= 7;
        return hostType == type;
    }

    int getIntSetting (const juce::String& key, int defaultValue) const override
    {
        const auto it = settings.find (key);
        return it != settings.end() ? it->second : defaultValue;
    }

    LayerManager* getLayerManager() const override { return layers; }
    void refreshDocumentRegion (const SxRect& region, bool duringGesture) override
    {
        refreshedRegions.push_back (region);
        lastRefreshDuringGesture = duringGesture;
    }

    int hostType = 0;
    std::map<juce::String, int> settings;
    LayerManager* layers = nullptr;
    std::vector<SxRect> refreshedRegions;
    bool lastRefreshDuringGesture = false;
};
