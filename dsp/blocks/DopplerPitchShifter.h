// Doppler pitch shifter: a circular buffer per channel, written at one position and
// read by two taps that sweep across a window behind it and jump back at its edge.
// Each tap is weighted by a half-sine of its place in the window, the taps half a
// window apart, so one fades in while the other fades out. The reads advance by
// `ratio` samples per sample, which shifts the pitch by that ratio. The output, two
// low-passes and two high-passes later, is fed back into the buffer so each pass
// shifts again. setSampleRate allocates and the setters and update belong to the
// preparation path; clear and the sample steps never allocate (audio thread).
#pragma once

#include "DspBase.h"
#include "OnePole.h"
#include "Simd.h"
#include <cmath>
#include <memory>
#include <type_traits>

class DopplerPitchShifter final : public DspBase
{
public:
    DopplerPitchShifter();
    ~DopplerPitchShifter() override;

    // Stores the rate, forwards it to the feedback filters and reallocates both
    // buffers, zeroed, to the smallest power of two >= half a second of samples
    // (32768 at 44.1 and 48 kHz, 65536 at 96 kHz; 0 for a rate <= 0). A write
    // position that no longer fits restarts at 0.
    void setSampleRate (float newSampleRate) override;

    // Buffers, filter states, last outputs and the write position to zero; the tap
    // positions, the ratio and the settings stay (update restarts the sweep).
    void clear() override;

    // Feedback filter coefficients to zero: the feedback is silent until update.
    void reset() override;

    // Filter cutoffs, ratio, window, tap start positions and base delay from the
    // settings and the rate. Restarts the tap sweep: call when settings change,
    // and before the first sample step.
    void update() override;

    // Settings; they take effect at the next update.
    void setSemitones (float s) noexcept { semitones = s; }             // integer part, truncated toward zero
    void setFineTune (float f) noexcept { fineTune = f; }               // 0 ... 1 = -1 ... +1 semitone
    void setFeedback (float g) noexcept { feedback = g; }               // gain of the filtered output fed back
    void setDelayTime (float seconds) noexcept { delayTime = seconds; } // base delay in seconds

    // One sample in place. Needs setSampleRate with a positive rate and update first.
    inline void processMono (double& sample) noexcept
    {
        View<double> v (*this);
        v.startRun (1);
        sample = v.process (0, sample);
    }

    // One sample pair in place: each channel has its own buffer, feedback and filter
    // states; both are read at the same positions with the same weights.
    inline void processStereo (double& left, double& right) noexcept
    {
        View<simd::Pair> v (*this);
        v.startRun (1);
        const simd::Pair y = v.process (0, simd::pair (left, right));
        left = y[0];
        right = y[1];
    }

    float semitones = 12.0f;    // pitch shift; its integer part is used
    float fineTune = 0.5f;      // 0 ... 1 maps to -1 ... +1 semitone
    float feedback = 0.0f;      // set by the owner before update
    float delayTime = 0.0f;     // seconds, set by the owner before update
    double feedbackScale = 1.0; // second factor on the feedback
    double windowLength = 0.0;  // W, samples
    double baseDelay = 22.0;    // samples, 0 ... bufferSize - 1
    double offset1 = 0.0;       // tap positions inside the window, 0 ... W
    double offset2 = 0.0;
    int bufferSize = 0;                    // a power of two (0 before setSampleRate)
    std::unique_ptr<double[]> bufferLeft;  // left (or mono) channel
    std::unique_ptr<double[]> bufferRight; // always allocated with the left one
    double lastLeft = 0.0;                 // last output per channel, the feedback source
    double lastRight = 0.0;
    int writeIndex = 0;                           // 0 <= writeIndex < bufferSize
    double offsetRate = 0.0;                      // change of both offsets per sample, 1 - ratio
    OnePole feedbackLowpass1, feedbackLowpass2;   // 5000 Hz
    OnePole feedbackHighpass1, feedbackHighpass2; // 40 Hz, used as input minus low-pass

    static constexpr float feedbackLowpassHz = 5000.0f;
    static constexpr float feedbackHighpassHz = 40.0f;

private:
    struct Tap
    {
        int index, next;
        double fraction;
    };

public:
    // The shifter's sample step, written once for both frame types: one channel's
    // double (the left memories), or both channels as a simd::Pair, every lane the
    // operations of one channel. The view holds the positions, offsets, filter states
    // and last outputs in locals for a run of samples and stores them back when it
    // ends (block-wise flows make one per call; the process calls above one per sample).
    // The tap offsets and weights do not depend on the signal: startRun works them out
    // for the next n <= maxRun samples (the sines away from the signal's registers), and
    // process then takes the run's samples k = 0 ... n - 1, each exactly once.
    template <class Frame>
    class View
    {
    public:
        explicit View (DopplerPitchShifter& s) noexcept
            : home (s), left (s.bufferLeft.get()), right (s.bufferRight.get()), mask (s.bufferSize - 1),
              bufferSize (s.bufferSize), writeIndex (s.writeIndex), windowLength (s.windowLength), baseDelay (s.baseDelay),
              offsetRate (s.offsetRate), offset1 (s.offset1), offset2 (s.offset2),
              gain (simd::broadcast<Frame> ((double) s.feedback * s.feedbackScale)), lowpass1 (s.feedbackLowpass1),
              lowpass2 (s.feedbackLowpass2), highpass1 (s.feedbackHighpass1), highpass2 (s.feedbackHighpass2),
              last (pick (s.lastLeft, s.lastRight))
        {}

        ~View()
        {
            home.writeIndex = writeIndex;
            home.offset1 = offset1;
            home.offset2 = offset2;
            put (last, home.lastLeft, home.lastRight);
        }

        View (const View&) = delete;
        View& operator= (const View&) = delete;

        static constexpr int maxRun = 64;

        // Each sample's tap offsets and weights, then the offsets moved on, for n samples.
        inline void startRun (int n) noexcept
        {
            for (int k = 0; k < n; ++k)
            {
                runOffset1[k] = offset1;
                runOffset2[k] = offset2;
                runWeight1[k] = weightAt (offset1);
                runWeight2[k] = weightAt (offset2);
                moveOffset (offset1);
                moveOffset (offset2);
            }
        }

        // Sample k of the run: the filtered last output fed back into the buffer with x;
        // the taps move on and read the output, which becomes the next feedback source.
        inline Frame process (int k, Frame x) noexcept
        {
            Frame y = lowpass1.lowpass (last);
            y = lowpass2.lowpass (y);
            y = y - highpass1.lowpass (y);
            y = y - highpass2.lowpass (y);
            write (writeIndex, gain * y + x);

            // The write position advances; both taps sit behind it at the sample's offsets.
            writeIndex = (writeIndex + 1) & mask;
            const double base = (double) writeIndex - baseDelay;
            const Tap tap1 = tapAt (base, runOffset1[k]), tap2 = tapAt (base, runOffset2[k]);
            last = simd::broadcast<Frame> (runWeight2[k]) * read (tap2) + simd::broadcast<Frame> (runWeight1[k]) * read (tap1);
            return last;
        }

    private:
        static inline Frame pick (double l, double r) noexcept
        {
            if constexpr (std::is_same_v<Frame, simd::Pair>)
                return simd::pair (l, r);
            else
                return l;
        }

        static inline void put (Frame v, double& l, double& r) noexcept
        {
            if constexpr (std::is_same_v<Frame, simd::Pair>)
            {
                l = v[0];
                r = v[1];
            }
            else
                l = v;
        }

        // A feedback filter: lp = a0 x - b1 state; state = lp.
        struct Pole
        {
            Frame a0, b1, state;
            OnePole& f;

            Pole (OnePole& filter) noexcept
                : a0 (simd::broadcast<Frame> (filter.a0)), b1 (simd::broadcast<Frame> (filter.b1)),
                  state (pick (filter.stateLeft, filter.stateRight)), f (filter)
            {}
            ~Pole() { put (state, f.stateLeft, f.stateRight); }
            Pole (const Pole&) = delete;
            Pole& operator= (const Pole&) = delete;

            inline Frame lowpass (Frame x) noexcept { return OnePole::lowpassStep (x, state, a0, b1); }
        };

        inline void write (int i, Frame v) noexcept
        {
            if constexpr (std::is_same_v<Frame, simd::Pair>)
            {
                left[i] = v[0];
                right[i] = v[1];
            }
            else
                left[i] = v;
        }

        inline Frame at (int i) const noexcept
        {
            if constexpr (std::is_same_v<Frame, simd::Pair>)
                return simd::pair (left[i], right[i]);
            else
                return left[i];
        }

        inline Frame read (const Tap& t) const noexcept
        {
            return simd::broadcast<Frame> (1.0 - t.fraction) * at (t.index) + simd::broadcast<Frame> (t.fraction) * at (t.next);
        }

        // The read distance behind the advanced write position must lie within 1 (the
        // sample just written) and bufferSize (the oldest); beyond either end the read
        // would wrap onto the other. Base delay plus window longer than the buffer
        // stays at the oldest sample; a tap less than one sample behind reads the newest.
        inline Tap tapAt (double base, double offset) const noexcept
        {
            double r = base - offset + (double) bufferSize;
            if (r < (double) writeIndex)
                r = (double) writeIndex;
            else if (r > (double) (writeIndex + bufferSize - 1))
                r = (double) (writeIndex + bufferSize - 1);
            const int i = (int) r; // r >= 0, so truncation is floor
            return { i & mask, (i + 1) & mask, r - (double) i };
        }

        inline double weightAt (double offset) const noexcept { return std::sin (offset / windowLength * 3.141592653589793); }

        // Jumps back where the tap's weight is zero.
        inline void moveOffset (double& offset) const noexcept
        {
            offset += offsetRate;
            if (offset < 0.0)
                offset = windowLength;
            else if (offset >= windowLength)
                offset = 0.0;
        }

        DopplerPitchShifter& home;
        double* const left;
        double* const right;
        const int mask, bufferSize;
        int writeIndex;
        const double windowLength, baseDelay, offsetRate;
        double offset1, offset2;
        const Frame gain;
        Pole lowpass1, lowpass2, highpass1, highpass2; // the high-passes: input minus their low-pass
        Frame last;
        double runOffset1[maxRun], runOffset2[maxRun], runWeight1[maxRun], runWeight2[maxRun];
    };

private:
    template <class Function>
    void forEachFilter (Function&& f)
    {
        f (feedbackLowpass1);
        f (feedbackLowpass2);
        f (feedbackHighpass1);
        f (feedbackHighpass2);
    }
};
