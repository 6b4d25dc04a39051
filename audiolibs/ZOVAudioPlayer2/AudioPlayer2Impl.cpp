#include "components/AudioPlayer2.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

// Placeholder until sound output lands: accepts blocks and plays nothing.
class AudioPlayer2Impl final : public RefCounted<AudioPlayer2> {
public:
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::AudioPlayer2 || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    void Start() override {}
    void Stop() override {}
    void WriteBlock(const SampleBlock &) override {}
    void SetFormat(int sampleRate, int channels) override {
        sampleRate_ = sampleRate;
        channels_ = channels;
    }
    std::int64_t GetBlockSize(int milliseconds) override {
        return static_cast<std::int64_t>(sampleRate_) * milliseconds / 1000 * channels_;
    }
    std::int64_t GetPosition() override { return 0; }
    void Advise(PlayerEventSink *) override {}

private:
    int sampleRate_ = 44100;
    int channels_ = 2;
};

}  // namespace
}  // namespace sonvera

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    ComponentRegistry::instance().Register(clsid::AudioPlayer2,
                                           [] { return static_cast<IUnknown *>(new AudioPlayer2Impl); });
    return 0;
}
