// SorvelaAssetMaker: draws Sorvela's artwork (see Artwork.cpp for every image, its name and
// size), packs the archive entries with the label font into Assets.tqa, writes the
// compiled-in images as PNG files for the build to embed, and optionally a contact sheet.
//
//   SorvelaAssetMaker --fonts <dir> --archive <Assets.tqa> --compiled <dir> [--contact-sheet <png>]

#include "tools/asset-maker/Artwork.h"
#include "tools/asset-maker/AssetArchiveWriter.h"
#include "tools/asset-maker/ContactSheet.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <set>

namespace
{
// Encodes the image as PNG into memory, for both the archive and the files written to disk.
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Returns null for an unreadable or empty file; otherwise it makes a typeface from the bytes in
// memory.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
}

// Reports on stderr and returns 1, which run and main pass on as the exit code.
int fail (const juce::String& message)
{
    std::cerr << "SorvelaAssetMaker: " << message << std::endl;
    return 1;
}

// Works in order: fonts, archive, compiled images, then the optional sheet. The first failure
// stops with 1, and success returns 0.
int run (const juce::StringArray& args)
{
    // Takes the argument after the flag's first occurrence. A missing flag, or one with no
    // argument after it, gives an empty string, which counts as absent.
    auto option = [&args] (const char* name)
    {
        const auto index = args.indexOf (name);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    };

    const auto fontsDir = option ("--fonts");
    const auto archivePath = option ("--archive");
    const auto compiledDir = option ("--compiled");
    const auto contactSheetPath = option ("--contact-sheet");

    if (fontsDir.isEmpty() || archivePath.isEmpty() || compiledDir.isEmpty())
        return fail ("usage: --fonts <dir> --archive <Assets.tqa> --compiled <dir> [--contact-sheet <png>]");

    const juce::File fonts (fontsDir);
    const auto labelFontFile = fonts.getChildFile ("Overpass-Regular.ttf");

    // Both typefaces must load, because the artwork can draw with either weight.
    artwork::Fonts typefaces { loadTypeface (labelFontFile), loadTypeface (fonts.getChildFile ("Overpass-SemiBold.ttf")) };
    if (typefaces.regular == nullptr || typefaces.semiBold == nullptr)
        return fail ("cannot read the Overpass fonts in " + fontsDir + " (scripts/fetch-fonts.sh fetches them)");

    AssetArchiveWriter archive;
    std::vector<std::pair<std::string, juce::Image>> archiveImages, compiledImages;

    for (const auto& entry : artwork::archiveEntries())
    {
        auto image = artwork::render (entry, typefaces);
        // add rejects names that are empty, too long or repeated, and the run then stops, having
        // written nothing.
        if (! archive.add (entry.name, encodePng (image)))
            return fail ("archive entry name too long or repeated: " + juce::String (entry.name));
        archiveImages.emplace_back (entry.name, image);
    }

    juce::MemoryBlock labelFont;
    // The font file is packed after all the images, so it is the last entry.
    if (! labelFontFile.loadFileAsData (labelFont) || ! archive.add ("overpass-regular.ttf", labelFont))
        return fail ("cannot pack the label font");

    // writeTo also creates the archive's parent directory.
    if (! archive.writeTo (juce::File (archivePath)))
        return fail ("cannot write " + archivePath);

    const juce::File compiled (compiledDir);
    if (! compiled.createDirectory())
        return fail ("cannot create " + compiledDir);

    std::set<std::string> seen;
    for (const auto& entry : artwork::compiledEntries())
    {
        // A repeated name would overwrite an earlier file, so the set stops the run instead.
        if (! seen.insert (entry.name).second)
            return fail ("compiled image named twice: " + juce::String (entry.name));

        auto image = artwork::render (entry, typefaces);
        const auto png = encodePng (image);
        if (! compiled.getChildFile (entry.name).replaceWithData (png.getData(), png.getSize()))
            return fail ("cannot write " + juce::String (entry.name));
        compiledImages.emplace_back (entry.name, image);
    }

    if (contactSheetPath.isNotEmpty())
    {
        const auto sheet = makeContactSheet (archiveImages, compiledImages, typefaces);
        const juce::File file (contactSheetPath);
        const auto png = encodePng (sheet);
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (png.getData(), png.getSize()))
            return fail ("cannot write " + contactSheetPath);

        // Writes two mockups beside the sheet, named from its base name: for example, sheet.png
        // gives sheet-window.png and sheet-window-collapsed.png.
        for (const auto expanded : { true, false })
        {
            const auto window = encodePng (makeWindowMockup (archiveImages, typefaces, expanded));
            const auto windowFile = file.getSiblingFile (file.getFileNameWithoutExtension()
                                                         + (expanded ? "-window.png" : "-window-collapsed.png"));
            if (! windowFile.replaceWithData (window.getData(), window.getSize()))
                return fail ("cannot write " + windowFile.getFullPathName());
        }
    }

    return 0;
}
}

// The initialiser must outlive every font and image use, so it is made before run.
int main (int argc, char* argv[])
{
    // Keeps JUCE's font singletons tidy at exit.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    // Skips the program name and decodes each argument as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
