#pragma once
// The AudioContext's time as the page takes it where the browser moves
// currentTime on the page's thread only between tasks (Gecko). There the
// time read in a long task (a seek's steps, a first frame's shaders, a page
// held for seconds) is as old as the task: the sound scheduled from it
// starts late while the page takes it as playing, and after a hold longer
// than the queue the page would take the sound as unbroken while the chunks
// it mixed on the old time all started at once. So while the context runs,
// its time is carried on by the page's clock from the last moment it was
// seen to move; and a time that comes in behind that (the last value the
// browser set before a long task, first seen after it) is not believed
// until it stays behind, as a context whose audio really stood still does.
// Plain C++ with the readings handed in: the same code natively (its tests)
// and in the page (audio_output_web.cpp).

class CarriedContextClock {
public:
    // How far a new time may come in behind the carried one and still be
    // taken as it is: the context's time moves in steps of its audio
    // callback (10 to 32 ms seen), read at any moment between them.
    static constexpr double StepToleranceMilliseconds = 50;
    // How long new times must keep coming in behind the carried one before
    // the context is taken to have stood still: a stale time is replaced at
    // the browser's next update, a few milliseconds after the long task.
    static constexpr double BehindForMilliseconds = 100;

    // The context's time now, from its currentTime as read now, at
    // nowMilliseconds on the page's monotonic clock (performance.now()).
    double Now(double contextTime, double nowMilliseconds);

    // The context stopped or suspended: its next time is taken as it is.
    void Forget() { seen = false; }

private:
    bool seen = false;
    double lastRead = 0;      // the context's time as last read, seconds
    double carriedFrom = 0;   // the context's time last believed, seconds
    double carriedAt = 0;     // the page's clock then, milliseconds
    double behindSince = -1;  // when new times began to come in behind; -1 if not
};
