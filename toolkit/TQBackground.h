#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// The label style of a background element. List items keep their text and background
// colours in the same record.
struct TQElementStyle
{
    int textPosition = 2;
    juce::Colour textColour { 0xff020202 };
    juce::Colour selectedTextColour { 0xff020202 };
    juce::Colour pressedTextColour { 0xff020202 };
    uint32_t backgroundColour = 0;
    uint32_t selectedBackgroundColour = 0;
    uint32_t pressedBackgroundColour = 0;
    float cornerRadius = 3.0f;
    juce::Point<float> textOffset;
    juce::Font font { 18.0f };
    float fontHeight = 18.0f;
};

// Writes one pixel into a dynamic image; the default overwrites it.
class TQPixelFilter
{
public:
    virtual ~TQPixelFilter() = default;
    virtual void apply (uint32_t* destination, uint32_t pixel) = 0;
};

class DefaultPixelFilter : public TQPixelFilter
{
public:
    void apply (uint32_t* destination, uint32_t pixel) override { *destination = pixel; }
};

// A software canvas with direct pixel access, the target of a background render.
class TQDynamicImage
{
public:
    TQDynamicImage (int widthToUse, int heightToUse)
        : pixelFilter (std::make_unique<DefaultPixelFilter>()),
          width (widthToUse),
          height (heightToUse),
          image (std::make_unique<juce::Image> (juce::Image::ARGB, widthToUse, heightToUse, true)),
          pixels (std::make_unique<juce::Image::BitmapData> (*image, juce::Image::BitmapData::readWrite))
    {
    }

    virtual ~TQDynamicImage()
    {
        pixels.reset();
        image.reset();
        pixelFilter.reset();
    }

    virtual void clear()
    {
        for (int y = 0; y < height; ++y)
            std::fill_n (linePointer (y), width, uint32_t { 0 });
    }

    // Darkens and thins every pixel by a fixed step per channel, stopping at zero.
    virtual void fade (int alphaStep, int colourStep)
    {
        const auto sub = [] (uint32_t channel, int step) -> uint32_t
        { return (uint32_t) juce::jmax (0, (int) channel - step); };

        for (int y = 0; y < height; ++y)
        {
            auto* line = linePointer (y);
            for (int x = 0; x < width; ++x)
            {
                const auto p = line[x];
                line[x] = (sub (p >> 24, alphaStep) << 24) | (sub ((p >> 16) & 0xff, colourStep) << 16)
                        | (sub ((p >> 8) & 0xff, colourStep) << 8) | sub (p & 0xff, colourStep);
            }
        }
    }

    virtual void setPixelFilter (std::unique_ptr<TQPixelFilter> filter) { pixelFilter = std::move (filter); }

    virtual void setColour (uint32_t argb)
    {
        colour = argb;
        const auto a = (float) (argb >> 24) / 255.0f;
        const auto toByte = [] (float v) -> uint32_t
        { return v <= 0.0f ? 0u : v >= 1.0f ? 255u : (uint32_t) std::lround (v * 255.0f); };
        const auto channel = [&] (int shift) { return toByte (a * (float) ((argb >> shift) & 0xff) / 255.0f); };

        premultipliedColour = (toByte (a) << 24) | (channel (16) << 16) | (channel (8) << 8) | channel (0);
    }

    // Coordinates past the far edges land on the last column or row.
    virtual void setPixel (int x, int y, uint32_t pixel)
    {
        pixelFilter->apply (linePointer (juce::jmin (y, height - 1)) + juce::jmin (x, width - 1), pixel);
    }

    virtual uint32_t getPixel (int x, int y) { return linePointer (y)[x]; }

    virtual void plot (int x, int y) { setPixel (x, y, premultipliedColour); }

    juce::Image& getImage() noexcept { return *image; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    uint32_t getColour() const noexcept { return colour; }
    uint32_t getPremultipliedColour() const noexcept { return premultipliedColour; }

    // Drawing through juce::Graphics may move the pixels on some platforms; the access is
    // taken again once the drawing is done.
    void refreshPixelAccess()
    {
        pixels.reset();
        pixels = std::make_unique<juce::Image::BitmapData> (*image, juce::Image::BitmapData::readWrite);
    }

private:
    uint32_t* linePointer (int y) const { return reinterpret_cast<uint32_t*> (pixels->getLinePointer (y)); }

    std::unique_ptr<TQPixelFilter> pixelFilter;
    uint32_t colour = 0xffffffff;
    uint32_t premultipliedColour = 0;
    int width = 0, height = 0;
    std::unique_ptr<juce::Image> image;
    std::unique_ptr<juce::Image::BitmapData> pixels;
};

// A widget whose static image and label are painted once into its owner's double-size
// background rather than on every paint of its own.
class TQBackgroundElement
{
public:
    virtual ~TQBackgroundElement() = default;

    // area: the widget's bounds doubled; origin: its top-left corner in the owner's image.
    virtual void drawImageIntoBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
    {
        if (! elementImage.isValid())
            return;

        juce::AffineTransform transform;
        if (elementImage.getWidth() >= 1 && elementImage.getHeight() >= 1)
        {
            const auto position = origin
                                + (juce::Point<float> (area.getWidth(), area.getHeight()) - elementImageSize) / 2.0f
                                + imageOffset;
            transform = juce::AffineTransform::scale (elementImageSize.x / (float) elementImage.getWidth(),
                                                      elementImageSize.y / (float) elementImage.getHeight())
                            .translated (position);
        }

        if (! g.isClipEmpty())
            g.drawImageTransformed (elementImage, transform);
    }

    virtual void drawTextIntoBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
    {
        if (elementText.isEmpty())
            return;

        g.setFont (elementStyle.font);
        g.setColour (elementStyle.textColour);
        g.drawText (elementText, getTextBounds (area, origin), textJustification (elementStyle.textPosition), true);
    }

    virtual void drawCustomIntoBackground (juce::Graphics&, juce::Rectangle<float>, juce::Point<float>) {}

    virtual void renderIntoBackground (juce::Component& widget, TQDynamicImage& canvas, float x, float y)
    {
        juce::Graphics g (canvas.getImage());
        const auto bounds = widget.getBounds();
        const juce::Rectangle<float> area ((float) (2 * bounds.getX()), (float) (2 * bounds.getY()),
                                           (float) (2 * bounds.getWidth()), (float) (2 * bounds.getHeight()));
        const juce::Point<float> origin (x, y);

        drawImageIntoBackground (g, area, origin);
        drawCustomIntoBackground (g, area, origin);
        drawTextIntoBackground (g, area, origin);
    }

    virtual juce::Rectangle<float> getTextBounds (juce::Rectangle<float> area, juce::Point<float> origin)
    {
        if (elementText.isEmpty())
            return {};

        const auto w = elementStyle.font.getStringWidthFloat (elementText);
        const auto h = elementStyle.fontHeight + 5.0f;
        const auto aw = area.getWidth(), ah = area.getHeight();

        juce::Point<float> position;
        switch (elementStyle.textPosition)
        {
            case 0: position = { origin.x + (aw - w) / 2.0f, origin.y - h }; break;
            case 1: position = { origin.x + aw, origin.y + (ah - h) / 2.0f }; break;
            case 2: position = { origin.x + (aw - w) / 2.0f, origin.y + ah }; break;
            case 3: position = { origin.x - w, origin.y + (ah - h) / 2.0f }; break;
            case 4: position = { origin.x, origin.y - h }; break;
            case 5: position = { origin.x + aw - w, origin.y - h }; break;
            case 6: position = { origin.x, origin.y + ah }; break;
            case 7: position = { origin.x + aw - w, origin.y + ah }; break;
            case 8: position = { origin.x + (aw - w) / 2.0f, origin.y + (ah - h) / 2.0f }; break;
            default: break;
        }

        return { position.x + elementStyle.textOffset.x, position.y + elementStyle.textOffset.y, w, h };
    }

    virtual void setElementContent (const juce::Image& newImage, const juce::String& newText, const TQElementStyle& newStyle)
    {
        setElementImage (newImage);
        elementText = newText;
        elementStyle = newStyle;
    }

    virtual void setElementImage (const juce::Image& newImage)
    {
        elementImage = newImage;
        elementImageSize = newImage.isValid() ? juce::Point<float> ((float) newImage.getWidth(), (float) newImage.getHeight())
                                              : juce::Point<float>();
    }

    // The label hugs the element: text right of it is left-aligned, text above it sits
    // on its bottom edge, and so on.
    static juce::Justification textJustification (int textPosition)
    {
        static constexpr int byPosition[] = { 0x14, 0x21, 0x0c, 0x22, 0x11, 0x12, 0x09, 0x0a, 0x24 };
        return juce::Justification (textPosition >= 0 && textPosition <= 8 ? byPosition[textPosition] : 0x24);
    }

    TQElementStyle elementStyle;
    juce::Image elementImage;
    juce::String elementText;
    juce::Point<float> imageOffset;      // double-size pixels
    juce::Point<float> elementImageSize; // pixels of elementImage, cached by setElementImage
};

// Marks a component that renders its own background: the owner's walk stops at it.
class TQBackgroundLayer
{
public:
    virtual ~TQBackgroundLayer() = default;
};

// The static artwork of one owner component, painted once per resize into an image at
// twice the logical size, so that a paint costs one scaled image draw.
class TQBackground
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // Logical width and height; the Graphics already carries a scale of 2.
        virtual void drawBackground (juce::Graphics& g, float width, float height) = 0;
    };

    void render (juce::Component& owner, float w, float h)
    {
        const auto pixelWidth = (int) (2.0f * w);
        const auto pixelHeight = (int) (2.0f * h);

        // A zero-sized image is not a valid image; an owner that small has nothing to show.
        if (pixelWidth < 1 || pixelHeight < 1)
            return;

        renderedImage = nullptr;
        dynamicImage.reset();
        dynamicImage = std::make_unique<TQDynamicImage> (pixelWidth, pixelHeight);

        {
            juce::Graphics g (dynamicImage->getImage());
            g.fillAll (colour);

            if (backgroundImage.isValid())
            {
                juce::AffineTransform transform;
                if (backgroundImage.getWidth() >= 1 && backgroundImage.getHeight() >= 1)
                    transform = juce::AffineTransform::scale (2.0f * w / (float) backgroundImage.getWidth(),
                                                              2.0f * h / (float) backgroundImage.getHeight());
                if (! g.isClipEmpty())
                    g.drawImageTransformed (backgroundImage, transform);
            }

            if (delegate != nullptr)
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.addTransform (juce::AffineTransform::scale (2.0f));
                delegate->drawBackground (g, w, h);
            }
        }

        renderElements (owner.getChildren(), *dynamicImage, 0, 0);

        dynamicImage->refreshPixelAccess();
        renderedImage = &dynamicImage->getImage();
    }

    // The rendered image once there is one, else the placeholder.
    const juce::Image& getImageToPaint() const { return renderedImage != nullptr ? *renderedImage : placeholderImage; }

    // How an owner paints its background: the double-size image over its bounds.
    void drawInto (juce::Graphics& g, float ownerWidth, float ownerHeight) const
    {
        const auto& image = getImageToPaint();
        if (! image.isValid())
            return;

        juce::AffineTransform transform;
        if (image.getWidth() >= 1 && image.getHeight() >= 1)
            transform = juce::AffineTransform::scale (ownerWidth / (float) image.getWidth(),
                                                      ownerHeight / (float) image.getHeight());
        g.drawImageTransformed (image, transform);
    }

    bool hasRendered() const noexcept { return renderedImage != nullptr; }
    TQDynamicImage* getDynamicImage() const noexcept { return dynamicImage.get(); }

    Delegate* delegate = nullptr;
    juce::Colour colour { 0xff7f7f7f };
    juce::Image backgroundImage;
    juce::Image placeholderImage;

private:
    // Back to front, a parent before its children; a hidden component hides its subtree
    // and a layer keeps its subtree to itself.
    static void renderElements (const juce::Array<juce::Component*>& children, TQDynamicImage& canvas, int ox, int oy)
    {
        const auto copy = children;
        for (auto* child : copy)
        {
            if (auto* element = dynamic_cast<TQBackgroundElement*> (child); element != nullptr && child->isVisible())
                element->renderIntoBackground (*child, canvas, (float) (2 * (child->getX() + ox)),
                                               (float) (2 * (child->getY() + oy)));

            if (dynamic_cast<TQBackgroundLayer*> (child) != nullptr)
                continue;

            if (child->isVisible())
                renderElements (child->getChildren(), canvas, ox + child->getX(), oy + child->getY());
        }
    }

    std::unique_ptr<TQDynamicImage> dynamicImage;
    const juce::Image* renderedImage = nullptr;
};
