/*
 * Wraps the real reader/writer, the WMA reader and the DuvuvAraruruzeze2 component so that a test
 * can run its own code before an open, read, write, close or tag save. It also gives worker
 * threads a Checkpoint to park on, and gives tests helpers that wait for engines on the Qt event
 * loop. HookedComponents registers one factory per wrapper under its own class id. A run given
 * those ids through classes() gets wrappers that call the matching hook from the shared
 * ComponentHooks and then delegate to a freshly created real component. A hook that throws stops
 * the call before the real component acts.
 */
#include "HookedComponents.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <utility>

#include "ForwardingAudioFile.h"
#include "components/AudioComponents.h"
#include "components/ComponentRegistry.h"
#include "components/CoverPicture.h"
#include "components/EncoderInputTap.h"
#include "components/TagProperties.h"

namespace sonvera::test {

// The count goes up and is notified under the lock, so a waiting WaitForArrivals sees it. The wait
// then drops the lock until Release. Since released_ is never set back, every arrival after
// Release passes straight through.
void Checkpoint::Arrive() {
    std::unique_lock lock(mutex_);
    ++arrivals_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
}

// Counts are totals since construction, not new arrivals: with two workers parked,
// WaitForArrivals(2) returns true at once, while WaitForArrivals(3) waits for a third.
bool Checkpoint::WaitForArrivals(int count) {
    std::unique_lock lock(mutex_);
    const auto arrived = [&] { return arrivals_ >= count; };
#if defined(__SANITIZE_THREAD__)
    // GCC 12's ThreadSanitizer cannot see a timed wait give up and retake the
    // lock (pthread_cond_clockwait): wait without the bound, ctest's time
    // limit still ends a hang.
    changed_.wait(lock, arrived);
    return true;
#else
    // Gives false after 120 seconds without enough arrivals, so the test fails instead of hanging.
    return changed_.wait_for(lock, std::chrono::seconds(120), arrived);
#endif
}

void Checkpoint::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

int Checkpoint::arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

// Returns at once when already idle, because runEnded would not come again and the loop would sit
// until the timer. The four-minute timer is parented to the loop, and it marks the run as hung
// only if runEnded never arrives.
void WaitUntilIdle(ConversionEngine &engine) {
    if (engine.idle()) return;
    QEventLoop loop;
    QObject::connect(&engine, &ConversionEngine::runEnded, &loop, &QEventLoop::quit);
    bool hung = false;
    QTimer::singleShot(std::chrono::minutes(4), &loop, [&] {
        hung = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(hung) << "the run did not end";
}

// Same shape as WaitUntilIdle, checked with busy() and ended by finished.
void WaitUntilAdded(AddingEngine &engine) {
    if (!engine.busy()) return;
    QEventLoop loop;
    QObject::connect(&engine, &AddingEngine::finished, &loop, &QEventLoop::quit);
    bool hung = false;
    QTimer::singleShot(std::chrono::minutes(4), &loop, [&] {
        hung = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(hung) << "adding did not end";
}

// Compares the tail of path with name: for "/tmp/b.wav" and "b.wav" it compares the 5 characters
// from offset 5, which match. A name longer than the path gives false; an empty name always gives
// true.
bool EndsWith(const std::string &path, const std::string &name) {
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

namespace {

const Guid kHookedAudioFile = "{7E57C0DE-0001-4000-8000-000000000001}";
const Guid kHookedWmaFile = "{7E57C0DE-0002-4000-8000-000000000002}";
const Guid kHookedTags = "{7E57C0DE-0003-4000-8000-000000000003}";

// Base of the wrappers that implement their interface themselves. It holds the real component and
// a reference to the hooks of the HookedComponents that made it, so hooks set after creation still
// apply, and the wrapper must not outlive that object.
template <typename Interface>
class Hooked : public RefCounted<Interface> {
public:
    Hooked(ComPtr<Interface> real, const ComponentHooks &hooks) : real_(std::move(real)), hooks_(hooks) {}
    // Answers only for its own interface and IUnknown; any other interface of the real component
    // stays hidden unless a subclass passes it on.
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid != Interface::iid() && iid != IUnknown::iid()) return nullptr;
        this->AddRef();
        return this;
    }

protected:
    ComPtr<Interface> real_;
    const ComponentHooks &hooks_;
};

// The reader and the writer: AudioFile2 plays both parts.
class HookedAudioFile final : public ForwardingAudioFile {
public:
    HookedAudioFile(ComPtr<AudioFile2> real, const ComponentHooks &hooks)
        : ForwardingAudioFile(std::move(real)), hooks_(hooks) {}
    IUnknown *QueryInterface(const Guid &iid) override {
        // The samples the encoder takes are the real writer's to show.
        if (iid == EncoderInputTap::iid()) return real_->QueryInterface(iid);
        // Every interface but EncoderInputTap, AudioFile2 and IUnknown is refused.
        if (iid != AudioFile2::iid() && iid != IUnknown::iid()) return nullptr;
        AddRef();
        return this;
    }
    // Resets the block count, so beforeRead numbers the blocks of each opened source from 0.
    void Open(const std::string &path, int a, int b) override {
        if (hooks_.beforeOpen) hooks_.beforeOpen(path);
        source_ = path;
        read_ = 0;
        real_->Open(path, a, b);
    }
    void Close() override {
        // exchange empties output_ before the hook runs, so beforeClose fires once per created
        // output and not again on a later Close. If the hook throws, the real component is still
        // closed before the error goes on.
        if (!output_.empty() && hooks_.beforeClose) {
            const std::string output = std::exchange(output_, {});
            try {
                hooks_.beforeClose(output);
            } catch (...) {
                real_->Close();
                throw;
            }
        }
        real_->Close();
    }
    // Resets the written count, so beforeWrite numbers the blocks of each output from 0.
    void CreateOutput(const std::string &path, int code) override {
        output_ = path;
        written_ = 0;
        real_->CreateOutput(path, code);
    }
    void WriteBlock(const SampleBlock &block) override {
        // The hook sees the index before it is counted, so the first block is 0. A hook that
        // throws leaves the block unwritten and the count unchanged.
        if (hooks_.beforeWrite) hooks_.beforeWrite(output_, written_);
        ++written_;
        real_->WriteBlock(block);
    }
    SampleBlock ReadBlock(std::int64_t count) override {
        if (hooks_.beforeRead) hooks_.beforeRead(source_, read_);
        ++read_;
        return real_->ReadBlock(count);
    }

private:
    const ComponentHooks &hooks_;
    std::string source_;
    std::string output_;
    int read_ = 0;
    int written_ = 0;
};

// Hooks only Open and ReadBlock, numbering blocks as HookedAudioFile does; Close and every getter
// pass straight to the real reader.
class HookedWmaFile final : public Hooked<WMAFile2> {
public:
    using Hooked::Hooked;
    void Open(const std::string &path) override {
        if (hooks_.beforeOpen) hooks_.beforeOpen(path);
        source_ = path;
        read_ = 0;
        real_->Open(path);
    }
    void Close() override { real_->Close(); }
    SampleBlock ReadBlock(std::int64_t count) override {
        if (hooks_.beforeRead) hooks_.beforeRead(source_, read_);
        ++read_;
        return real_->ReadBlock(count);
    }
    std::int64_t Seek(std::int64_t position, int mode) override { return real_->Seek(position, mode); }
    int GetChannels() override { return real_->GetChannels(); }
    int GetSampleRate() override { return real_->GetSampleRate(); }
    std::int64_t GetLength() override { return real_->GetLength(); }
    std::int64_t GetDurationMs() override { return real_->GetDurationMs(); }
    int GetSampleBits() override { return real_->GetSampleBits(); }
    std::string GetProfileName() override { return real_->GetProfileName(); }
    void SetProfileIndex(int index) override { real_->SetProfileIndex(index); }
    int GetProfileCount() override { return real_->GetProfileCount(); }

private:
    std::string source_;
    int read_ = 0;
};

// Hooks only SaveTo; every getter and setter passes straight through, so values set here are the
// ones the real SaveTo writes.
class HookedTags final : public Hooked<DuvuvAraruruzeze2> {
public:
    using Hooked::Hooked;
    // The picture goes to the wrapped component, which the saves below reach.
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == CoverPicture::iid() || iid == TagProperties::iid()) return real_->QueryInterface(iid);
        return Hooked::QueryInterface(iid);
    }
    void Open(const std::string &path) override { real_->Open(path); }
    void SaveTo(const std::string &path) override {
        // Runs before the real save, so a throwing hook means the real SaveTo is never called for
        // that path.
        if (hooks_.beforeSaveTags) hooks_.beforeSaveTags(path);
        real_->SaveTo(path);
    }
    std::string GetGenreName(int index) override { return real_->GetGenreName(index); }
    std::string Album() override { return real_->Album(); }
    void SetAlbum(const std::string &value) override { real_->SetAlbum(value); }
    std::string Artist() override { return real_->Artist(); }
    void SetArtist(const std::string &value) override { real_->SetArtist(value); }
    std::string Comments() override { return real_->Comments(); }
    void SetComments(const std::string &value) override { real_->SetComments(value); }
    std::int16_t Genre() override { return real_->Genre(); }
    void SetGenre(std::int16_t value) override { real_->SetGenre(value); }
    std::string Title() override { return real_->Title(); }
    void SetTitle(const std::string &value) override { real_->SetTitle(value); }
    std::int32_t Year() override { return real_->Year(); }
    void SetYear(std::int32_t value) override { real_->SetYear(value); }
    std::int16_t Track() override { return real_->Track(); }
    void SetTrack(std::int16_t value) override { real_->SetTrack(value); }
};

}  // namespace

// Each factory captures this and reads the hooks member when an instance is made. It creates a new
// real component per instance through CreateInstance.
HookedComponents::HookedComponents() {
    ComponentRegistry &registry = ComponentRegistry::instance();
    registry.Register(kHookedAudioFile, [this]() -> IUnknown * {
        return new HookedAudioFile(CreateInstance<AudioFile2>(clsid::AudioFile2), hooks);
    });
    registry.Register(kHookedWmaFile, [this]() -> IUnknown * {
        return new HookedWmaFile(CreateInstance<WMAFile2>(clsid::WMAFile2), hooks);
    });
    registry.Register(kHookedTags, [this]() -> IUnknown * {
        return new HookedTags(CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2), hooks);
    });
}

// Removes all three factories, since they hold a pointer to this object that would dangle once it
// is destroyed.
HookedComponents::~HookedComponents() {
    ComponentRegistry &registry = ComponentRegistry::instance();
    for (const Guid &id : {kHookedAudioFile, kHookedWmaFile, kHookedTags}) registry.Unregister(id);
}

// Reader and writer share one id, so the run creates a HookedAudioFile for each role.
ComponentClasses HookedComponents::classes() const {
    ComponentClasses classes;
    classes.reader = kHookedAudioFile;
    classes.writer = kHookedAudioFile;
    classes.wmaFile = kHookedWmaFile;
    classes.tags = kHookedTags;
    return classes;
}

}  // namespace sonvera::test
