#pragma once

#include "tools/asset-maker/Artwork.h"

#include <string>
#include <utility>
#include <vector>

using NamedImages = std::vector<std::pair<std::string, juce::Image>>;

// One sheet for a person to review the whole set: the window put together from the
// archive images at the places the editor uses, then every image at its pixel size with
// its name, on the backdrop it is made for.
juce::Image makeContactSheet (const NamedImages& archiveImages, const NamedImages& compiledImages, const artwork::Fonts& fonts);

// The window alone at twice its size, with made-up values, as the editor would lay it out.
juce::Image makeWindowMockup (const NamedImages& archiveImages, const artwork::Fonts& fonts, bool expanded);
