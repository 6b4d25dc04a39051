#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/UserMessages.h"

namespace sonvera::test {

// The folder with the program and the component libraries, ending in '/'.
std::string BinDir();
// The committed fixtures.
std::string FixturesDir();

// Registers the five component libraries once per test process.
void RegisterAllComponents();

// A whole file's bytes (empty when it cannot be read), and a file made of bytes.
std::string ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::string &bytes);

// Runs a program with the given arguments (no shell); returns its exit code.
// Standard output goes into *out when given.
int RunProgram(const std::string &program, const std::vector<std::string> &args, std::string *out = nullptr);

// What a program printed and how it ended; exitCode is -1 when it could not
// start or was killed.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program (no shell) in this process's environment with the given
// changes: a variable mapped to an empty value is removed.
// This process's environment with `library` preloaded into the programs it
// starts. A sanitizer build's runtime wants to come first; the options it
// already has keep their place, with that check turned off.
std::vector<std::string> environmentWithPreload(const std::string &library);

ProgramRun RunProgramCapturing(const std::string &program, const std::vector<std::string> &args,
                               const std::map<std::string, std::string> &environment = {});

// Writes a sine tone with the ffmpeg command line. extraArgs go between the
// input and the output path (codec, bitrate, container options).
void MakeTone(const std::string &path, double seconds, int sampleRate, int channels,
              const std::vector<std::string> &extraArgs = {});
// Writes what an ffmpeg lavfi source makes (e.g. "aevalsrc=...").
void makeAudio(const std::string &path, const std::string &lavfiSource, int channels,
               const std::vector<std::string> &extraArgs = {});

// What an independent decoder says about a file.
struct ProbeResult {
    bool ok = false;
    std::string formatName;
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;  // seconds
    long long bitRate = 0;
    std::string channelLayout;
    std::map<std::string, std::string> tags;  // keys in lower case, format and stream tags
    std::string sampleFormat;
    int bitsPerSample = 0;
    int rawBitsPerSample = 0;  // the significant bits of a lossless codec's samples
};
ProbeResult Probe(const std::string &path);

// Frames ffmpeg decodes from a file (counted by decoding to raw samples).
long long DecodedFrames(const std::string &path);
// Every sample ffmpeg decodes from a file, interleaved float at the file's own rate and channels.
std::vector<float> decodedSamples(const std::string &path);

// Records every message box and answers questions with a preset answer.
class RecordingMessages : public UserMessages {
public:
    RecordingMessages() { setUserMessages(this); }
    ~RecordingMessages() override { setUserMessages(nullptr); }
    void Show(const std::string &text, MessageIcon) override { shown.push_back(text); }
    bool AskOkCancel(const std::string &text, MessageIcon) override {
        shown.push_back(text);
        return answer;
    }
    std::vector<std::string> shown;
    bool answer = true;
};

}  // namespace sonvera::test
