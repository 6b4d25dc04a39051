#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ForwardingAudioFile.h"
#include "components/AudioFile2.h"
#include "components/AudioPlayer2.h"

namespace sonvera::test {

// The calls the flaky components saw, in order; it fails one chosen call once,
// as a sound device or a file can fail in the middle of a preview.
class FaultLog {
public:
    // The next call of the operation ("player.Start", "reader.Seek", ...) throws.
    void failNext(std::string operation) {
        pending_ = std::move(operation);
        armedAt_ = calls_.size();
    }

    void call(const char *interfaceName, const std::string &operation) {
        calls_.push_back(operation);
        if (operation != pending_) return;
        pending_.clear();
        failedAt_ = calls_.size() - 1;
        failed_ = true;
        throw ComponentError(hr::E_FAIL_, interfaceName, operation + " failed on purpose");
    }

    bool failed() const { return failed_; }
    // Whether the operation was called since failNext, before the failing call.
    bool calledBeforeFailure(const std::string &operation) const {
        return failed_ && calledIn(armedAt_, failedAt_, operation);
    }
    // Whether the operation was called since failNext, the failing call included.
    bool calledSinceArmed(const std::string &operation) const { return calledIn(armedAt_, calls_.size(), operation); }

private:
    bool calledIn(std::size_t begin, std::size_t end, const std::string &operation) const {
        for (std::size_t i = begin; i < end; ++i)
            if (calls_[i] == operation) return true;
        return false;
    }

    std::vector<std::string> calls_;
    std::string pending_;
    std::size_t armedAt_ = 0;
    std::size_t failedAt_ = 0;
    bool failed_ = false;
};

// The real player, with its calls logged and one of them failing on request.
class FlakyPlayer final : public RefCounted<AudioPlayer2> {
public:
    FlakyPlayer(ComPtr<AudioPlayer2> real, FaultLog &log) : real_(std::move(real)), log_(log) {}

    IUnknown *QueryInterface(const Guid &iid) override { return real_->QueryInterface(iid); }
    void Start() override {
        log_.call(interfaceName(), "player.Start");
        real_->Start();
    }
    void Stop() override {
        log_.call(interfaceName(), "player.Stop");
        real_->Stop();
    }
    void WriteBlock(const SampleBlock &block) override {
        log_.call(interfaceName(), "player.WriteBlock");
        real_->WriteBlock(block);
    }
    void SetFormat(int sampleRate, int channels) override { real_->SetFormat(sampleRate, channels); }
    std::int64_t GetBlockSize(int milliseconds) override { return real_->GetBlockSize(milliseconds); }
    std::int64_t GetPosition() override {
        log_.call(interfaceName(), "player.GetPosition");
        return real_->GetPosition();
    }
    void Advise(PlayerEventSink *sink) override { real_->Advise(sink); }

private:
    ComPtr<AudioPlayer2> real_;
    FaultLog &log_;
};

// The real first reader, with the preview's calls logged and one failing on request.
class FlakyReader final : public ForwardingAudioFile {
public:
    FlakyReader(ComPtr<AudioFile2> real, FaultLog &log) : ForwardingAudioFile(std::move(real)), log_(log) {}

    IUnknown *QueryInterface(const Guid &iid) override { return real_->QueryInterface(iid); }
    void Open(const std::string &path, int reserved0, int reserved1) override {
        log_.call(interfaceName(), "reader.Open");
        real_->Open(path, reserved0, reserved1);
    }
    void Close() override {
        log_.call(interfaceName(), "reader.Close");
        real_->Close();
    }
    SampleBlock ReadBlock(std::int64_t elementCount) override {
        log_.call(interfaceName(), "reader.ReadBlock");
        return real_->ReadBlock(elementCount);
    }
    std::int64_t Seek(std::int64_t position, int mode) override {
        log_.call(interfaceName(), "reader.Seek");
        return real_->Seek(position, mode);
    }
    std::int64_t GetLength() override {
        log_.call(interfaceName(), "reader.GetLength");
        return real_->GetLength();
    }

private:
    FaultLog &log_;
};

}  // namespace sonvera::test
