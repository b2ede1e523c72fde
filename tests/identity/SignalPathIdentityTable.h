#pragma once

// A table of signal-path runs whose results must survive any rework of the
// audio code: rates from 22.05 to 192 kHz, mono and stereo, block sizes of 0,
// 1, odd and larger than prepared, every split type with Link and solo, bypass
// ramps, automation every block (crossed edges included), non-finite and huge
// input, and silence after loud input.
//
// Each run is summed up as a digest: an exact hash of every output sample,
// meter reading and analyser sample, plus a decimated copy of the output and
// sums of the rest, which the unit test compares within a tolerance (CPUs
// differ in their reciprocal estimates). The benchmark writes the expected
// file from one build and checks another build's hashes against it.

#include "tests/unit/SignalPathTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace SignalPathIdentity
{
    enum class Material { sibilant, nonFinite, huge, loudThenSilence };
    enum class Automation { none, everyBlock, bypassToggles };

    struct Setting { int index; float value; };

    struct Case
    {
        const char* name;
        double rate;
        int channels;
        std::vector<int> blockSizes;
        int frames;
        Material material;
        std::vector<Setting> settings;
        Automation automation = Automation::none;
        bool hostBypass = false;
        // How far results may stray where the expected ones come from another
        // backend or processor, in dB of the expected RMS (at least of full scale).
        double toleranceDb = -120.0;
    };

    inline std::vector<Case> cases()
    {
        namespace P = ParameterIndex;
        using M = Material;
        using A = Automation;
        return {
            { "44.1k stereo 512 defaults", 44100.0, 2, { 512 }, 8000, M::sibilant, {} },
            { "48k stereo 64", 48000.0, 2, { 64 }, 8000, M::sibilant, {} },
            { "96k stereo 333 split 1", 96000.0, 2, { 333 }, 8000, M::sibilant, { { P::splitType, 0.5f } } },
            // The splitter's 500 Hz sections sit so close to z = 1 at this rate that one ulp of a
            // coefficient, where reciprocal estimates differ, moves the output by some -76 dB.
            { "192k stereo 1024 split 2", 192000.0, 2, { 1024 }, 12000, M::sibilant, { { P::splitType, 1.0f } }, A::none, false, -70.0 },
            { "88.2k mono 512", 88200.0, 1, { 512 }, 8000, M::sibilant, {} },
            { "22.05k stereo 256 runs as 44.1k", 22050.0, 2, { 256 }, 6000, M::sibilant, {} },
            { "44.1k mono blocks of 1", 44100.0, 1, { 1 }, 3000, M::sibilant, { { P::splitType, 0.5f } } },
            { "48k stereo blocks 0 7 0 1", 48000.0, 2, { 0, 7, 0, 1 }, 4000, M::sibilant, { { P::splitType, 1.0f } } },
            { "48k stereo oversized 4096 513", 48000.0, 2, { 4096, 513 }, 12000, M::sibilant, { { P::splitType, 0.5f } } },
            { "split 0", 48000.0, 2, { 256 }, 6000, M::sibilant, { { P::splitType, 0.0f }, { P::threshold, 0.2f } } },
            { "split 1", 48000.0, 2, { 256 }, 6000, M::sibilant, { { P::splitType, 0.5f }, { P::threshold, 0.2f } } },
            { "split 2", 48000.0, 2, { 256 }, 6000, M::sibilant, { { P::splitType, 1.0f }, { P::threshold, 0.2f } } },
            { "split 0 link", 48000.0, 2, { 256 }, 6000, M::sibilant, { { P::splitType, 0.0f }, { P::link, 1.0f } } },
            { "split 2 link", 44100.0, 1, { 256 }, 6000, M::sibilant, { { P::splitType, 1.0f }, { P::link, 1.0f } } },
            { "split 0 solo", 48000.0, 2, { 256 }, 6000, M::sibilant, { { P::splitType, 0.0f }, { P::listenerSolo, 1.0f } } },
            { "split 1 solo", 48000.0, 2, { 100 }, 6000, M::sibilant, { { P::splitType, 0.5f }, { P::listenerSolo, 1.0f } } },
            { "split 2 solo link", 96000.0, 2, { 256 }, 6000, M::sibilant,
              { { P::splitType, 1.0f }, { P::listenerSolo, 1.0f }, { P::link, 1.0f } } },
            { "bypass ramps, blocks of 100", 44100.0, 2, { 100 }, 6000, M::sibilant, {}, A::bypassToggles },
            { "bypass ramps, mono, blocks of 37", 48000.0, 1, { 37 }, 6000, M::sibilant, { { P::splitType, 0.5f } }, A::bypassToggles },
            { "automation every block, stereo", 48000.0, 2, { 64 }, 12000, M::sibilant, {}, A::everyBlock },
            { "automation every block, mono, odd blocks", 44100.0, 1, { 97, 1, 300 }, 12000, M::sibilant, {}, A::everyBlock },
            { "automation every block, 176.4k", 176400.0, 2, { 512 }, 16000, M::sibilant, {}, A::everyBlock, false, -100.0 },
            { "non-finite input", 48000.0, 2, { 128 }, 6000, M::nonFinite, { { P::splitType, 0.5f } } },
            { "non-finite input, mono split 2", 44100.0, 1, { 128 }, 6000, M::nonFinite, { { P::splitType, 1.0f } } },
            // Samples of 1e30 take the gain computer some 600 dB above its threshold, where an ulp
            // of the level moves the gain by far more than an ulp.
            { "huge input", 48000.0, 2, { 512 }, 6000, M::huge, { { P::splitType, 1.0f } }, A::none, false, -90.0 },
            { "huge input, split 0", 44100.0, 2, { 64 }, 6000, M::huge, {} },
            { "silence after loud input", 48000.0, 2, { 512 }, 24000, M::loudThenSilence, { { P::splitType, 0.5f } }, A::none, false, -110.0 },
            { "silence after loud input, solo", 44100.0, 2, { 64 }, 16000, M::loudThenSilence, { { P::listenerSolo, 1.0f } } },
            { "host bypass, non-finite", 48000.0, 2, { 300 }, 4000, M::nonFinite, {}, A::none, true },
            { "host bypass, mono", 44100.0, 1, { 300 }, 4000, M::sibilant, {}, A::none, true },
        };
    }

    // A small generator of its own, so every build and library makes the same material.
    struct Lcg
    {
        uint32_t state;
        float next() noexcept  // -1 to 1
        {
            state = state * 1664525u + 1013904223u;
            return (float) (int32_t) state * (1.0f / 2147483648.0f);
        }
        float unit() noexcept { return 0.5f * next() + 0.5f; }
    };

    inline ProcessorRig::Signal material (const Case& c)
    {
        ProcessorRig::Signal s ((size_t) c.channels, std::vector<float> ((size_t) c.frames));
        Lcg random { 12345u };
        const double twoPi = 6.283185307179586;
        for (size_t i = 0; i < (size_t) c.frames; ++i)
        {
            const double t = (double) i / c.rate;
            const float burst = (i / 2000) % 2 == 0 ? 0.4f : 0.03f;
            const float tone = 0.2f * (float) std::sin (twoPi * 300.0 * t);
            const float whistle = burst * (float) std::sin (twoPi * 7500.0 * t + 0.3 * std::sin (twoPi * 3.0 * t));
            for (size_t ch = 0; ch < s.size(); ++ch)
                s[ch][i] = (ch == 0 ? 1.0f : -0.7f) * (tone + whistle) + 0.05f * random.next();
        }

        switch (c.material)
        {
            case Material::nonFinite:
            {
                const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity() };
                for (size_t i = 100, k = 0; i < (size_t) c.frames; i += 701, ++k)
                    s[k % s.size()][i] = values[k % 3];
                break;
            }
            case Material::huge:
                for (size_t i = 1000; i < 1100 && i < (size_t) c.frames; ++i)
                    for (auto& channel : s)
                        channel[i] = (i & 1) != 0 ? std::numeric_limits<float>::max() : -3.0e38f;
                break;
            case Material::loudThenSilence:
                for (auto& channel : s)
                    for (size_t i = 0; i < channel.size(); ++i)
                        channel[i] = i < channel.size() / 3 ? 4.0f * channel[i] : 0.0f;
                break;
            case Material::sibilant:
                break;
        }
        return s;
    }

    // Parameter moves before block `b` of an automated case.
    inline void automate (ProcessorRig& rig, const Case& c, int b, Lcg& random)
    {
        namespace P = ParameterIndex;
        if (c.automation == Automation::bypassToggles)
        {
            // On and off at uneven spacing: ramps that finish, and ramps reversed midway.
            const int pattern[] = { 3, 5, 6, 20, 22, 40 };
            for (int at : pattern)
                if (b == at)
                    rig.set (P::bypass, rig.processor.getParameterValue (P::bypass) >= 0.5f ? 0.0f : 1.0f);
            return;
        }
        if (c.automation != Automation::everyBlock)
            return;

        // Edges drift each block; every so often the detector's or the suppressor's cross.
        const float drift = 0.02f * random.next();
        rig.set (P::detectorLow, std::fmin (1.0f, std::fmax (0.0f, rig.processor.getParameterValue (P::detectorLow) + drift)));
        rig.set (P::detectorHigh, std::fmin (1.0f, std::fmax (0.0f, rig.processor.getParameterValue (P::detectorHigh) - drift)));
        if (b % 17 == 5) rig.set (P::detectorLow, 0.99f);
        if (b % 17 == 7) rig.set (P::detectorLow, 0.4f + 0.3f * random.unit());
        if (b % 23 == 9) rig.set (P::suppressorLow, 0.95f);
        if (b % 23 == 11) rig.set (P::suppressorLow, 0.3f + 0.3f * random.unit());
        rig.set (P::suppressorHigh, 0.75f + 0.25f * random.unit());
        rig.set (P::threshold, 0.5f * random.unit());
        rig.set (P::ratio, random.unit());
        rig.set (P::sensitivity, random.unit());
        if (b % 4 == 0) rig.set (P::attack, random.unit());
        if (b % 4 == 2) rig.set (P::release, random.unit());
        if (b % 9 == 0) rig.set (P::splitType, random.unit());
        if (b % 13 == 0) rig.set (P::link, random.unit());
        if (b % 11 == 0) rig.set (P::listenerSolo, random.unit() < 0.3f ? 1.0f : 0.0f);
        if (b % 19 == 0) rig.set (P::bypass, random.unit() < 0.3f ? 1.0f : 0.0f);
    }

    struct Run
    {
        ProcessorRig::Signal output;
        std::vector<float> meters;    // gain, input peak and staleness after every block
        std::vector<float> analyser;  // every analyser block, in order
    };

    inline Run run (const Case& c)
    {
        ProcessorRig rig (c.rate, c.channels, 512);
        for (const auto& s : c.settings)
            rig.set (s.index, s.value);

        Run result;
        result.output = material (c);
        std::vector<float> block (AnalyserFifo::maxBlockLength);
        Lcg random { 777u };
        size_t start = 0;
        for (int b = 0; start < (size_t) c.frames; ++b)
        {
            automate (rig, c, b, random);
            const int size = c.blockSizes[(size_t) b % c.blockSizes.size()];
            const size_t n = std::min ((size_t) size, (size_t) c.frames - start);
            ProcessorRig::Signal part;
            for (const auto& channel : result.output)
                part.emplace_back (channel.begin() + (long) start, channel.begin() + (long) (start + n));
            rig.run (part, { (int) n > 0 ? (int) n : 1 }, c.hostBypass);
            if (n == 0)
            {
                // rig.run skips empty signals: hand the processor a real empty block.
                juce::AudioBuffer<float> empty (c.channels, 0);
                juce::MidiBuffer midi;
                if (c.hostBypass) rig.processor.processBlockBypassed (empty, midi);
                else rig.processor.processBlock (empty, midi);
            }
            for (size_t ch = 0; ch < part.size(); ++ch)
                std::copy (part[ch].begin(), part[ch].end(), result.output[ch].begin() + (long) start);
            start += n;

            const auto m = rig.processor.takeMeterReadings();
            result.meters.insert (result.meters.end(), { m.gain, m.inputPeak, m.stale ? 1.0f : 0.0f });
            while (const int length = rig.processor.getAnalyserFifo().popBlock (block.data(), (int) block.size()))
                result.analyser.insert (result.analyser.end(), block.begin(), block.begin() + length);
        }
        return result;
    }

    // FNV-1a over the bit patterns.
    inline uint64_t hashOf (const Run& r)
    {
        uint64_t h = 14695981039346656037ull;
        auto add = [&h] (const std::vector<float>& values) {
            for (float v : values)
            {
                uint32_t bits;
                std::memcpy (&bits, &v, sizeof bits);
                for (int k = 0; k < 4; ++k)
                {
                    h ^= (bits >> (8 * k)) & 0xFFu;
                    h *= 1099511628211ull;
                }
            }
        };
        for (const auto& channel : r.output)
            add (channel);
        add (r.meters);
        add (r.analyser);
        return h;
    }

    // Every decimation-th output sample: enough to see any change that a listener could.
    constexpr size_t decimation = 101;

    struct Digest
    {
        std::string name;
        uint64_t hash = 0;
        std::vector<std::vector<double>> decimatedOutput;
        std::vector<double> meterSums;     // gain, peak, stale
        std::vector<double> analyserSums;  // count, sum, sum of squares
    };

    inline Digest digestOf (const Case& c, const Run& r)
    {
        Digest d;
        d.name = c.name;
        d.hash = hashOf (r);
        for (const auto& channel : r.output)
        {
            d.decimatedOutput.emplace_back();
            for (size_t i = 0; i < channel.size(); i += decimation)
                d.decimatedOutput.back().push_back (channel[i]);
        }
        d.meterSums.assign (3, 0.0);
        for (size_t i = 0; i + 2 < r.meters.size(); i += 3)
            for (size_t k = 0; k < 3; ++k)
                d.meterSums[k] += r.meters[i + k];
        d.analyserSums = { (double) r.analyser.size(), 0.0, 0.0 };
        for (float v : r.analyser)
        {
            d.analyserSums[1] += v;
            d.analyserSums[2] += (double) v * v;
        }
        return d;
    }

    // One case per line group:
    //   case <hash in hex> <name>
    //   output <values of channel 0>        (one line per channel)
    //   meters <gain sum> <peak sum> <stale count>
    //   analyser <count> <sum> <sum of squares>
    inline std::string format (const std::vector<Digest>& digests)
    {
        std::ostringstream out;
        out.precision (9);
        for (const auto& d : digests)
        {
            char hex[17];
            std::snprintf (hex, sizeof hex, "%016llx", (unsigned long long) d.hash);
            out << "case " << hex << ' ' << d.name << '\n';
            for (const auto& channel : d.decimatedOutput)
            {
                out << "output";
                for (double v : channel)
                    out << ' ' << v;
                out << '\n';
            }
            out.precision (17);
            out << "meters " << d.meterSums[0] << ' ' << d.meterSums[1] << ' ' << d.meterSums[2] << '\n';
            out << "analyser " << d.analyserSums[0] << ' ' << d.analyserSums[1] << ' ' << d.analyserSums[2] << '\n';
            out.precision (9);
        }
        return out.str();
    }

    inline std::vector<Digest> parse (const std::string& text)
    {
        std::vector<Digest> digests;
        std::istringstream in (text);
        std::string line;
        while (std::getline (in, line))
        {
            std::istringstream fields (line);
            std::string kind;
            fields >> kind;
            if (kind == "case")
            {
                std::string hex;
                fields >> hex;
                digests.emplace_back();
                digests.back().hash = std::stoull (hex, nullptr, 16);
                std::getline (fields >> std::ws, digests.back().name);
                continue;
            }
            if (digests.empty())
                continue;
            std::vector<double> values;
            std::string token;
            while (fields >> token)
                values.push_back (std::strtod (token.c_str(), nullptr));  // reads inf and nan too
            if (kind == "output") digests.back().decimatedOutput.push_back (values);
            else if (kind == "meters") digests.back().meterSums = values;
            else if (kind == "analyser") digests.back().analyserSums = values;
        }
        return digests;
    }
}
