#pragma once

#include <QObject>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "ConvertJob.h"
#include "SourceWalk.h"
#include "components/ComponentClasses.h"
#include "threads/WorkerThreads.h"

namespace sonvera {

// What one delivery brings, in the order the walk gave.
struct AddedBatch {
    std::vector<ConvertJob> jobs;
    // Every source that could not be added, chosen or found by a walk: files
    // of a supported type (or chosen whatever their type) that could not be
    // opened or measured, and folders the walk could not read. Files of other
    // types in a walked folder are passed over and never listed.
    std::vector<AddFailure> failures;
    // The paths of the chosen files among them.
    std::vector<std::string> refused;
};

// Adds sources off the calling thread: one thread walks the folders, a small
// pool of workers probes the files, each worker with its own component
// instances. Results reach the thread that created the engine through its
// signals, in walk order (a file probed early waits for those before it) and
// in batches small enough that appending them keeps that thread responsive.
class AddingEngine : public QObject {
    Q_OBJECT
public:
    explicit AddingEngine(QObject *parent = nullptr);
    // Cancels and waits for the walk and the workers.
    ~AddingEngine() override;

    // From Start until finished has been emitted.
    bool busy() const { return work_ != nullptr; }

    // Starts adding; false while an earlier start has not finished. The walks
    // leave out the output folder, so that a run's outputs are not added as
    // sources the next time.
    bool Start(std::vector<AddPath> paths, std::string outputFolder = {});
    // Nothing more is delivered from here on; finished follows once the walk
    // and the workers have ended.
    void Cancel();
    bool cancelled() const { return cancelled_; }

    // Tests put components of their own between the engine and the real ones.
    void SetComponentClasses(const ComponentClasses &classes) { classes_ = classes; }
    // How many files are probed at once; 0 chooses by the machine.
    void SetWorkerCount(int count) { workerCount_ = count; }

    // Starts adding and runs the calling thread's event loop until it is
    // done, for programs without a window to keep answering.
    void AddAndWait(std::vector<AddPath> paths, std::string outputFolder = {});

signals:
    void added(const sonvera::AddedBatch &batch);
    // Everything has been delivered, or the adding was cancelled.
    void finished();

private:
    struct Work;
    void Walk(Work &work, std::stop_token stop);
    void Probe(const std::shared_ptr<Work> &work, std::stop_token stop);
    void PostDelivery(const std::shared_ptr<Work> &work);
    void Deliver(const std::shared_ptr<Work> &work);
    void FinishIfDone();

    ComponentClasses classes_;
    int workerCount_ = 0;
    std::shared_ptr<Work> work_;
    bool cancelled_ = false;
    // The walk (the first) and the probing workers; last, so that they have
    // ended before anything else goes.
    WorkerThreads threads_;
};

}  // namespace sonvera
