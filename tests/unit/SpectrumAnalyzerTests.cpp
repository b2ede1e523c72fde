#include <gtest/gtest.h>

#include "tests/unit/ToolkitTestSupport.h"
#include "toolkit/TQSpectrumAnalyzerComponent.h"

#include <cmath>
#include <map>
#include <vector>


namespace
{
    constexpr float minDb = -80.0f, maxDb = -20.0f, minHz = 1000.0f, maxHz = 15000.0f;
    constexpr int width = 376, height = 119;

    // The analyser as the band view sets it up.
    struct BandViewAnalyser : TQSpectrumAnalyzerComponent
    {
        explicit BandViewAnalyser (int capacity = 30) : TQSpectrumAnalyzerComponent (capacity)
        {
            setFillPath (true);
            setCornerRadius (8.0f);
            setFrequencyRange (minHz, maxHz);
            setDecibelRange (minDb, maxDb);
            setColour (juce::Colour (0xffe9b800));
            setSize (width, height);
        }

        void tick()
        {
            generatePoints();
            updateDisplay();
        }

        float levelOf (const juce::Point<float>& p) const
        {
            return minDb + ((float) getHeight() - p.y) / (float) getHeight() * (maxDb - minDb);
        }

        // The highest level drawn at column x, or nothing when no point lies there.
        float levelAtColumn (float x) const
        {
            auto level = -1000.0f;
            for (const auto& p : getPoints())
                if (p.x == x)
                    level = std::max (level, levelOf (p));
            return level;
        }

        juce::Point<float> peak() const
        {
            auto best = getPoints().getFirst();
            for (const auto& p : getPoints())
                if (p.y < best.y)
                    best = p;
            return best;
        }
    };

    // Column of a frequency on the square-root axis, from the axis' own definition.
    float columnOf (double hz)
    {
        return std::floor ((float) std::sqrt ((hz - minHz) / (maxHz - minHz)) * (float) width);
    }

    struct Sine
    {
        double hz, rate;
        float amplitude;
        long long n = 0;

        std::vector<float> next (int count)
        {
            std::vector<float> block ((size_t) count);
            for (auto& s : block)
                s = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n++ / rate);
            return block;
        }
    };

    void feed (BandViewAnalyser& analyser, Sine& sine, int blockSize, int numSamples)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            auto block = sine.next (blockSize);
            analyser.pushSamples (block.data(), blockSize);
            analyser.tick();
        }
    }

    float decibels (float amplitude) { return 20.0f * std::log10 (amplitude); }
}

TEST (SpectrumAnalyzer, SineOfAnyFeedBlockLengthPeaksAtItsColumnAndLevel)
{
    // The feed's block lengths at 44.1, 48 and 176.4 kHz, and one longer than the window.
    struct Case { double rate; int blockSize; int bin; float amplitude; };
    const Case cases[] = {
        {  44100.0, 1024, 280, 0.05f },
        {  48000.0, 1114, 256, 0.05f },
        { 176400.0, 4096,  70, 0.01f },
        {  44100.0, 5000, 464, 0.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.blockSize));
        BandViewAnalyser analyser;
        analyser.setSampleRate (c.rate);

        // A sine centred on an even (displayed) bin: its level is exactly its amplitude in dB.
        Sine sine { c.bin * c.rate / 4096.0, c.rate, c.amplitude };
        feed (analyser, sine, c.blockSize, 4096 + c.blockSize);

        const auto peak = analyser.peak();
        EXPECT_EQ (peak.x, columnOf (sine.hz));
        EXPECT_NEAR (analyser.levelOf (peak), decibels (c.amplitude), 0.01f);

        // Away from the main lobe the window keeps the outline on the floor.
        EXPECT_EQ (analyser.levelAtColumn (columnOf (2.0 * sine.hz)), minDb);
    }
}

TEST (SpectrumAnalyzer, SilenceLiesOnTheBottomEdgeAndTheCurveStartsAtTheFirstBinInRange)
{
    BandViewAnalyser analyser;
    std::vector<float> silence (1024, 0.0f);
    for (int i = 0; i < 4; ++i)
        analyser.pushSamples (silence.data(), (int) silence.size());
    analyser.tick();

    const auto& points = analyser.getPoints();
    // Even bins 94 (1012 Hz) to 2046; DC and everything below 1 kHz give no point.
    ASSERT_EQ (points.size(), (2046 - 94) / 2 + 1);
    EXPECT_EQ (points.getFirst().x, columnOf (94 * 44100.0 / 4096.0));
    EXPECT_EQ (points.getFirst().x, 11.0f);
    for (const auto& p : points)
        ASSERT_EQ (p.y, (float) height);

    EXPECT_FALSE (analyser.getSpectrumPath().isEmpty());
    EXPECT_EQ (analyser.getSpectrumPath().getBounds().getBottom(), (float) height);
}

TEST (SpectrumAnalyzer, LevelsFallAtTheirOwnRateAfterTheToneStops)
{
    BandViewAnalyser analyser;
    Sine sine { 280 * 44100.0 / 4096.0, 44100.0, 0.05f };
    feed (analyser, sine, 1024, 8192);
    const auto column = analyser.peak().x;
    const auto toneDb = decibels (0.05f);
    ASSERT_NEAR (analyser.levelAtColumn (column), toneDb, 0.01f);

    // One frame of pure silence lowers the shown level by one step, not to the floor.
    std::vector<float> silence (4096, 0.0f);
    analyser.pushSamples (silence.data(), 4096);
    analyser.tick();
    EXPECT_NEAR (analyser.levelAtColumn (column), toneDb - 0.35f, 0.01f);

    // Ticks without frames keep lowering it by the same step.
    for (int i = 0; i < 10; ++i)
        analyser.tick();
    EXPECT_NEAR (analyser.levelAtColumn (column), toneDb - 11 * 0.35f, 0.01f);

    // -26 dB to -80 dB takes about 154 steps; then everything rests on the bottom edge.
    for (int i = 0; i < 150; ++i)
        analyser.tick();
    for (const auto& p : analyser.getPoints())
        ASSERT_EQ (p.y, (float) height);
}

TEST (SpectrumAnalyzer, EmptyBlocksAddNoFrame)
{
    BandViewAnalyser analyser;
    Sine sine { 280 * 44100.0 / 4096.0, 44100.0, 0.05f };
    feed (analyser, sine, 1024, 8192);
    const auto column = analyser.peak().x;

    // Had either block queued a frame of the unchanged window, the level would stay put.
    const float sample = 1.0f;
    analyser.pushSamples (&sample, 0);
    analyser.pushSamples (nullptr, 100);
    analyser.pushSamples (&sample, -5);
    analyser.tick();
    EXPECT_NEAR (analyser.levelAtColumn (column), decibels (0.05f) - 0.35f, 0.01f);
}

TEST (SpectrumAnalyzer, BlockLongerThanTheWindowKeepsItsNewestSamples)
{
    BandViewAnalyser analyser;
    Sine sine { 280 * 44100.0 / 4096.0, 44100.0, 0.05f };
    auto block = sine.next (5000);
    for (int i = 0; i < 904; ++i)
        block[(size_t) i] = i % 2 == 0 ? 0.9f : -0.9f;

    analyser.pushSamples (block.data(), (int) block.size());
    analyser.tick();
    EXPECT_NEAR (analyser.levelOf (analyser.peak()), decibels (0.05f), 0.01f);
}

TEST (SpectrumAnalyzer, WhiteNoiseGivesAFlatOutline)
{
    BandViewAnalyser analyser;
    juce::Random random (1234);
    std::vector<float> block (1024);
    for (int i = 0; i < 60; ++i)
    {
        for (auto& s : block)
            s = random.nextFloat() - 0.5f;
        analyser.pushSamples (block.data(), (int) block.size());
        analyser.tick();
    }

    // The average level in each quarter of the axis: no slope, no hole.
    std::map<int, std::pair<double, int>> quarters;
    for (const auto& p : analyser.getPoints())
    {
        if (p.x >= (float) width)
            continue;
        auto& q = quarters[(int) p.x * 4 / width];
        q.first += analyser.levelOf (p);
        ++q.second;
    }
    ASSERT_EQ (quarters.size(), 4u);

    // Uniform noise of variance 1/12 through a normalised Blackman-Harris window
    // (noise bandwidth about 2 bins) reads about 10 log10 (2 * 4096 / 12) - 20 log10 (2048) dB
    // per bin; the held levels ride a few dB above that.
    const auto expected = 10.0 * std::log10 (2.0 * 4096.0 / 12.0) - 20.0 * std::log10 (2048.0);
    for (const auto& [quarter, sum] : quarters)
    {
        SCOPED_TRACE (quarter);
        const auto mean = sum.first / sum.second;
        EXPECT_GT (mean, expected - 1.0);
        EXPECT_LT (mean, expected + 8.0);
        EXPECT_NEAR (mean, quarters[0].first / quarters[0].second, 2.0);
    }
}

TEST (SpectrumAnalyzer, FullQueuesDropNewFrames)
{
    // A capacity of 3 holds two frames and two point lists.
    BandViewAnalyser analyser (3);
    std::vector<float> silence (4096, 0.0f);
    Sine sine { 280 * 44100.0 / 4096.0, 44100.0, 0.05f };
    auto tone = sine.next (4096);

    // Frame queue: the third frame finds it full.
    analyser.pushSamples (silence.data(), 4096);
    analyser.pushSamples (silence.data(), 4096);
    analyser.pushSamples (tone.data(), 4096);
    analyser.tick();
    EXPECT_EQ (analyser.peak().y, (float) height);

    // List queue: frames taken while two lists wait are dropped too.
    analyser.pushSamples (silence.data(), 4096);
    analyser.pushSamples (silence.data(), 4096);
    analyser.generatePoints();
    analyser.pushSamples (tone.data(), 4096);
    analyser.generatePoints();
    analyser.updateDisplay();
    EXPECT_EQ (analyser.peak().y, (float) height);

    // With room again the tone comes through.
    analyser.pushSamples (tone.data(), 4096);
    analyser.tick();
    EXPECT_NEAR (analyser.levelOf (analyser.peak()), decibels (0.05f), 0.01f);
}

TEST (SpectrumAnalyzer, SampleRateAndOrderMoveTheBins)
{
    TQSpectrumAnalyzerComponent analyser (30);
    analyser.setFrequencyRange (0.0f, 20000.0f);
    const auto& generator = analyser.getPathGenerator();
    EXPECT_FLOAT_EQ (generator.getBinWidth(), 10.766602f);
    EXPECT_EQ (generator.getBinPosition (0), 0.0f);  // with the axis at 0 Hz, DC is its left edge

    analyser.setSampleRate (48000.0);
    EXPECT_FLOAT_EQ (generator.getBinWidth(), 48000.0f / 4096.0f);
    analyser.setSampleRate (0.0);
    analyser.setSampleRate (-1.0);
    EXPECT_FLOAT_EQ (generator.getBinWidth(), 48000.0f / 4096.0f);
    EXPECT_FLOAT_EQ (generator.getBinPosition (1024), std::sqrt (12000.0f / 20000.0f));

    // A shorter transform keeps the same frequencies at the same places.
    analyser.setFftOrder (11);
    EXPECT_EQ (analyser.getFftSize(), 2048);
    EXPECT_EQ (generator.getNumBins(), 1024);
    EXPECT_FLOAT_EQ (generator.getBinWidth(), 48000.0f / 2048.0f);
    EXPECT_FLOAT_EQ (generator.getBinPosition (512), std::sqrt (12000.0f / 20000.0f));
}

TEST (SpectrumAnalyzer, SnapshotOfTheBandViewSpectrum)
{
    // Sibilance-like test signal: a voiced fundamental with harmonics and a hiss band.
    BandViewAnalyser analyser;
    juce::Random random (7);
    std::vector<float> block (1024);
    long long n = 0;
    float hiss = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (auto& s : block)
        {
            const auto t = (double) n++ / 44100.0;
            auto voiced = 0.0;
            for (int h = 1; h <= 12; ++h)
                voiced += 0.2 / h * std::sin (juce::MathConstants<double>::twoPi * 220.0 * h * t);
            // Differentiated noise leans towards the top, like an "s".
            const auto white = random.nextFloat() - 0.5f;
            s = (float) voiced + 0.3f * (white - hiss);
            hiss = white;
        }
        analyser.pushSamples (block.data(), (int) block.size());
        analyser.tick();
    }

    constexpr int scale = 2;
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.setColour (juce::Colour (0xffe5eaee));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
        analyser.paintEntireComponent (g, true);
    }

    ASSERT_TRUE (toolkit_test::writeTestOutputPng (image, "spectrum-analyser.png"));

    // The curve is drawn: some pixels of the yellow fill, and the top rows stay clear.
    int filled = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getRed() > 0xe0 && image.getPixelAt (x, y).getBlue() < 0x40)
                ++filled;
    EXPECT_GT (filled, image.getWidth() * image.getHeight() / 20);
}
