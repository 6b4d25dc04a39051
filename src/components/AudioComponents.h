#pragma once

#include "AudioFile2.h"
#include "AudioFile2LameEnc.h"
#include "AudioPlayer2.h"
#include "DuvuvAraruruzeze2.h"
#include "WMAFile2.h"

namespace sonvera {

// The six component references the main window holds, in creation order.
struct AudioComponents {
    ComPtr<AudioFile2> reader;  // first AudioFile2: probing, conversion source, preview
    ComPtr<AudioFile2> writer;  // second AudioFile2: every output and the format texts
    ComPtr<WMAFile2> wmaFile;
    ComPtr<AudioPlayer2> player;
    ComPtr<AudioFile2LameEnc> lameEnc;
    ComPtr<DuvuvAraruruzeze2> tags;
};

}  // namespace sonvera
