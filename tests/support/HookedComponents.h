#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "conversion/ConversionEngine.h"
#include "jobs/AddingEngine.h"

namespace sonvera::test {

// A place in a worker where it waits until the test lets it go on, so that a
// test acts at a moment it knows instead of one it hopes for.
class Checkpoint {
public:
    // Worker side: notes the arrival, then waits until Release.
    void Arrive();
    // Test side: waits until `count` arrivals in all (a generous bound turns a
    // hang into a failure); false when they did not come.
    bool WaitForArrivals(int count = 1);
    // Lets every waiting and every later arrival through.
    void Release();
    int arrivals();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrivals_ = 0;
    bool released_ = false;
};

// What a test may do before the real components act. Each hook runs on the
// worker thread; a hook that throws ComponentError makes the call fail so.
struct ComponentHooks {
    std::function<void(const std::string &source)> beforeOpen;
    // block counts from 0 for each opened source.
    std::function<void(const std::string &source, int block)> beforeRead;
    std::function<void(const std::string &output, int block)> beforeWrite;
    std::function<void(const std::string &output)> beforeClose;
    std::function<void(const std::string &output)> beforeSaveTags;
};

// Registers wrapper classes around the real reader, writer, WMA reader and
// tag component for as long as it lives; each instance calls the hooks
// before delegating. classes() gives a run their class ids.
class HookedComponents {
public:
    HookedComponents();
    ~HookedComponents();
    HookedComponents(const HookedComponents &) = delete;
    HookedComponents &operator=(const HookedComponents &) = delete;

    ComponentHooks hooks;
    ComponentClasses classes() const;
};

// Runs the event loop until the engine is idle again; a run that never ends
// fails the test instead of hanging it.
void WaitUntilIdle(ConversionEngine &engine);

// Runs the event loop until the adding engine has finished, as WaitUntilIdle.
void WaitUntilAdded(AddingEngine &engine);

// True when path ends with the given name ("b.wav").
bool EndsWith(const std::string &path, const std::string &name);

}  // namespace sonvera::test
