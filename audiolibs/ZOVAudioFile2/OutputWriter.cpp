#include "OutputWriter.h"

#include "components/ComponentError.h"

namespace sonvera {

struct OutputWriter::State {};

namespace {
[[noreturn]] void notYet() { throw ComponentError(hr::E_NOTIMPL_, "AudioFile2", "encoding is not available yet"); }
}  // namespace

OutputWriter::OutputWriter() = default;
OutputWriter::~OutputWriter() = default;
void OutputWriter::SetWavPcm(int, int, int) {}
void OutputWriter::SetWavAdpcm(int, int) {}
void OutputWriter::SetWavGsm(int) {}
void OutputWriter::SetWavDsp() {}
void OutputWriter::SetMp2(int, int, int) {}
void OutputWriter::SetMp3(const LameSettings &) {}
void OutputWriter::SetOgg(int, int, int, int, int, int) {}
void OutputWriter::SetWmaMode(int) {}
void OutputWriter::SetWmaProfile(int) {}
std::string OutputWriter::FormatText() const { return {}; }
void OutputWriter::Create(const std::string &, int) { notYet(); }
void OutputWriter::SetInputFormat(int, int) { notYet(); }
void OutputWriter::Write(const SampleBlock &) { notYet(); }
void OutputWriter::Close() {}
bool OutputWriter::IsOpen() const { return false; }

}  // namespace sonvera
