// A listener that pulls the mix itself, in step with a clock of its own (a
// recording on the virtual clock) instead of an audio device's. While one is
// attached FSOUND_Init mixes at its rate whatever the program asks and opens
// no audio device, and every call that changes what plays first lets it
// catch up, so the change lands on the sample of the time at which the
// program made it. Only the program's thread touches it: no audio device
// runs meanwhile.
#pragma once

class SoundListener {
public:
    // Mixes everything due up to now, from where it last stopped, in
    // MixSound calls of ChunkFrames() (the last one shorter), which an exact
    // seek follows.
    virtual void CatchUp() = 0;
    virtual int Rate() const = 0;
    virtual int ChunkFrames() const = 0;

protected:
    ~SoundListener() = default;  // its owner ends it, after detaching it
};

// Null detaches. The listener must stay alive while attached.
void AttachSoundListener(SoundListener* listener);
SoundListener* AttachedSoundListener();
// Lets the attached listener, if any, catch up.
void CatchUpSoundListener();
