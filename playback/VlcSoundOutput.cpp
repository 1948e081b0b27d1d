/*
 * Asks the sound device once per process, in a static initializer, and maps its answer to the
 * library's output option. None falls through to the silent output.
 */
#include "playback/VlcSoundOutput.h"

#include "playback/SoundDevice.h"

std::vector<std::string> CVlcSoundOutput::Options()
{
    static const std::vector<std::string> options = []() -> std::vector<std::string> {
        switch (CSoundDevice::Ask()) {
        case CSoundDevice::Answering::Server:
            return {};
        case CSoundDevice::Answering::Card:
            return {"--aout=alsa"};
        case CSoundDevice::Answering::None:
            break;
        }
        return {"--aout=dummy"};
    }();
    return options;
}
